// The evaluation's parameters as one text, the "DNA": every table of
// eval/parameters.h in a fixed order, one line per table, its values in
// decimal separated by ",".  The text can be printed, written to a file and
// read back, so that a tuner can run the engine with other values without
// rebuilding it.
//
// Reading is all or nothing: a text is parsed into a scratch copy of every
// value and committed only when exactly the right number of values was
// read and each one is within +/-DNA_VALUE_LIMIT.  A bad text changes
// nothing and the reason names the table where reading failed.
//
// The tables are read by every searcher thread without a lock, so they are
// changed only while no search runs (start-up, and commands that never run
// during a search).  Evaluation and pawn hash entries computed with the old
// values must be cleared by whoever changes them (ClearEvaluationHashes).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "chess.h"
#include "context.h"

// How the evaluation reads a table for the two colours, which decides the
// values that must be equal for the evaluation to score a position and its
// colour mirror alike (the mirror: the board flipped top to bottom, the
// colours swapped).  The hand-set values keep those pairs equal; a tuner
// must move them together.
enum DNA_MIRROR {
  MIRROR_NONE,            // no pairs: each value serves both colours alike
  MIRROR_SQUARES,         // [128], a 0x88 square read as it is for both colours: sq and sq ^ 0x70
  MIRROR_COLOUR_RANKS,    // [2][9], [colour][rank 1..8]: [c][r] and [c ^ 1][9 - r]
  MIRROR_COLOUR_SQUARES,  // [2][128], [colour][0x88 square]: [c][sq] and [c ^ 1][sq ^ 0x70]
};

struct DNA_DESCRIPTOR {
  INT* piValues;        // the table's first value; rows follow one another
  ULONG uCount;         // its number of values
  const char* szName;   // the table's name in the source, for messages
  DNA_MIRROR eMirror;   // the values it pairs for the colour mirror
};

constexpr ULONG DNA_TABLE_COUNT = 66;
constexpr ULONG DNA_VALUE_COUNT = 1996;
// No evaluation parameter comes near this; larger values are refused, so
// that no sum of terms reaches the mate range.
constexpr INT DNA_VALUE_LIMIT = 10000;

// The tables in the order of the text.
extern const std::array<DNA_DESCRIPTOR, DNA_TABLE_COUNT> g_DnaDescriptors;

// The table (descriptor number) and the place within it of value number
// uIndex of the text; 0 when uIndex is beyond the last value.
FLAG FindDnaValue(ULONG uIndex, ULONG* puTable, ULONG* puOffset);

// The value (number in the text) that must equal value uIndex for the
// evaluation to be colour-symmetric: its mirror partner in the same table,
// or uIndex itself when it has none.  Applied twice it gives uIndex back.
ULONG DnaMirrorIndex(ULONG uIndex);

// 10 characters per value and one more: what the text of values of at most
// nine digits and a sign needs.  The text itself is never cut to it.
constexpr ULONG DnaTextCapacity() { return 10 * DNA_VALUE_COUNT + 1; }

// The text of the current values: one line per table, each ended by a
// line feed.
std::string DnaToText();

// Every value, in the order of the text.
typedef std::array<INT, DNA_VALUE_COUNT> DNA_VALUES;
DNA_VALUES CurrentDnaValues();
// Stores the values into the tables (values within the limit only).
void SetDnaValues(const DNA_VALUES& values);

// Reads sText (numbers separated by commas and white space; a lone "-"
// reads as 0; line breaks carry no meaning) into *pValues.  Returns 1 when
// it holds exactly DNA_VALUE_COUNT values, each within the limit; otherwise
// 0 with the reason in *psError (which table and value failed and why) and
// *pValues partly written.
FLAG ParseDnaText(std::string_view sText, DNA_VALUES* pValues, std::string* psError);

// ParseDnaText, then the values into the tables on success.  On failure
// the tables are unchanged; the reason goes to *psError when given.
FLAG TextToDna(std::string_view sText, std::string* psError = nullptr);

// A DNA file: the text, where everything from a "#" to the end of its line
// is a comment.  Lines may be of any length.  Failure prints the reason
// ("Failed to open file \"NAME\"" when it cannot be opened) and changes
// nothing.  Returns 1 when the values were loaded.
FLAG ReadDnaFile(const char* szFileName);

// Writes the text of the current values to szFileName, which must not
// exist yet.  The text goes to a temporary file beside it, every write and
// the close are checked, and only a complete file takes the name: a failed
// write (a full disk, say) leaves neither the file nor the temporary one.
// Returns 1 on success, 0 when the name exists, its existence cannot be
// told, or anything fails.
FLAG WriteDnaFile(const char* szFileName);

// Prints the text with Trace, szPrefix before the first line and szSuffix
// after the last, one table per call (so that no line is cut however long
// tuned values make it).
void TraceDnaText(const char* szPrefix, const char* szSuffix);
// The same to the log stream only.
void TraceDnaTextToLog(const char* szPrefix, const char* szSuffix);
// The text alone to the log stream (the banner's writer).
void LogDnaText();

// Forgets every evaluation and pawn hash entry of ctx (the pages go back to
// the system; they cost nothing until used again).  For contexts that
// evaluated with other parameter values.
void ClearEvaluationHashes(SEARCHER_THREAD_CONTEXT* ctx);
