/*
 * Reads, writes and prints the evaluation's parameters on a typed command whose second word,
 * matched without regard to case, picks the action. Loading goes through LoadDnaFileIntoEngine,
 * which the DnaFile option also calls, so both ways drop results computed with the old values.
 */
#include "frame/dna_command.h"

#include "base/text.h"
#include "base/trace.h"
#include "eval/dna.h"
#include "frame/think.h"
#include "search/helpers.h"

FLAG LoadDnaFileIntoEngine(const char* szFileName) {
  if (!ReadDnaFile(szFileName)) return 0;
  // The caches are cleared only after a successful read. Either context pointer may be null, so
  // both are tested first.
  if (g_MainSearcherContext) ClearEvaluationHashes(g_MainSearcherContext.get());
  if (g_PonderSearcherContext) ClearEvaluationHashes(g_PonderSearcherContext.get());
  ForEachHelperContext(ClearEvaluationHashes);
  return 1;
}

void DumpDna() { TraceDnaText("EvalDNA: ", "\n"); }

void EvalDnaCommand(const char*, ULONG argc, char* argv[], POSITION*) {
  if (argc <= 1) {
    Trace("Usage: evaldna <read | write> <filename>\n       evaldna dump\n");
    return;
  }
  const char* szWhat = argv[1];
  if (EqualsNoCase(szWhat, "write")) {
    if (argc < 3) {
      Trace("Error (missing argument)\n");
    } else if (WriteDnaFile(argv[2])) {
      Trace("DNA file written.\n");
    } else {
      Trace("Error writing dna file.\n");
    }
  } else if (EqualsNoCase(szWhat, "read") || EqualsNoCase(szWhat, "load")) {
    if (argc < 3) {
      Trace("Error (missing argument)\n");
    } else if (LoadDnaFileIntoEngine(argv[2])) {
      Trace("Loaded dna file \"%s\"\n", argv[2]);
      TraceDnaTextToLog("(New) dna: ", "\n");
    } else {
      Trace("Error reading dna file.\n");
    }
  } else if (EqualsNoCase(szWhat, "dump")) {
    DumpDna();
  }
}
