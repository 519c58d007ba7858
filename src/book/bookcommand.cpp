// The book command and the naming of the book file.
#include <sys/stat.h>

#include <cinttypes>
#include <cstring>
#include <string>
#include <string_view>

#include "base/options.h"
#include "base/text.h"
#include "base/trace.h"
#include "book/book.h"
#include "book/bookbuild.h"
#include "book/bookfile.h"
#include "book/booklearn.h"

// Switched by "book learning". While it is FALSE, LearnBookResult returns at once: the learning
// file is not touched and the noted book exit stays as it was.
FLAG g_fBookLearning = TRUE;

namespace {

// Whatever stat can reach counts as existing, a directory too, and whatever makes stat fail counts
// as absent.
bool FileExists(const char* szName) {
  struct stat st;
  return stat(szName, &st) == 0;
}

// The subcommand word against a name, on its first uChars characters
// without regard to case.
bool IsSubcommand(const char* szWord, std::string_view sName, size_t uChars) {
  // With "tournamentmode" and 5 only "tourn" is compared, so "tourn" and "TOURNAMENT" both match.
  // substr cuts uChars down to the name's length, so a count that is too large does no harm.
  return StartsWithNoCase(szWord, sName.substr(0, uChars));
}

void PrintHelp() {
  Trace(
      "Available opening book commands:\n\n"
      "    book name          : set opening book file\n"
      "    book import        : import PGN or EDT data to book file\n"
      "    book dump learning : show book learning\n"
      "    book dump moves    : show book moves in current position\n"
      "    book edit          : edit book moves in current position\n"
      "    book tourn         : view / toggle tournament mode\n"
      "    book openings      : read opening line names PGN file\n"
      "    book hackhack      : read PGN files looking for mate\n\n");
}

// A word beginning with t or f (any case) as TRUE or FALSE; 0 for another
// word, with *pfKnown false.
FLAG ReadTrueFalse(const char* szWord, bool* pfKnown) {
  // An empty word gives the terminating zero here, which is neither letter, so it is reported as
  // not known.
  const char c = AsciiLower(szWord[0]);
  *pfKnown = c == 't' || c == 'f';
  // FALSE also comes back for an unknown word, so the caller has to look at *pfKnown before it
  // uses the value.
  return c == 't' ? TRUE : FALSE;
}

// "book tourn" and "book learning": without a word the flag is shown,
// with a word beginning t or f (any case) it is set, anything else is a
// usage line.
void ShowOrSetFlag(const char* szArg, FLAG* pfFlag, const char* szWhat, const char* szSubcommand,
                   const char* szDetail) {
  // szDetail appears only in this display, not in the line that confirms a change.
  if (szArg == nullptr) {
    Trace("%s is currently %s%s.\n", szWhat, *pfFlag ? "TRUE" : "FALSE", szDetail);
    return;
  }
  bool fKnown = false;
  const FLAG fValue = ReadTrueFalse(szArg, &fKnown);
  // This test comes before the assignment, so a mistyped word leaves the flag as it was.
  if (!fKnown) {
    Trace("Usage: book %s [<true | false>]\n", szSubcommand);
    return;
  }
  *pfFlag = fValue;
  Trace("%s set to %s.\n", szWhat, fValue ? "TRUE" : "FALSE");
}

// What the named file holds, in one line.
void DescribeBook(const char* szName) {
  BOOK_FILE file;
  // A name that does not open is passed over in silence, so a book that is yet to be created by an
  // import can be named first.
  if (file.Open(szName) != BOOK_OPEN_RESULT::OPENED) return;
  UINT64 u64Bytes = 0;
  file.Size(&u64Bytes);
  switch (BookFormatOf(&file)) {
    case BOOK_FORMAT::OWN:
      // The division leaves no remainder, as BookFormatOf answers OWN only when the size is a
      // whole number of records.
      Trace("Opening book \"%s\": %" PRIu64 " records of this engine's own format.\n", szName, u64Bytes / BOOK_ENTRY_SIZE);
      break;
    case BOOK_FORMAT::POLYGLOT:
      // A Polyglot record takes 16 bytes, so a file of 160 bytes is shown as 10 records.
      Trace("Opening book \"%s\": %" PRIu64 " records of a Polyglot book (read only).\n", szName, u64Bytes / 16);
      break;
    case BOOK_FORMAT::EMPTY_FILE:
      Trace("Opening book \"%s\" is empty.\n", szName);
      break;
    case BOOK_FORMAT::UNKNOWN:
      Trace("Opening book \"%s\" is neither a book of this engine nor a Polyglot book.\n", szName);
      break;
  }
}

// Only the text from the last dot on is compared: "games.old.PGN" passes, while "games.pgn.gz" and
// a name without a dot do not.
bool HasPgnExtension(const char* szFile) {
  const char* szDot = strrchr(szFile, '.');
  return szDot != nullptr && EqualsNoCase(szDot, ".pgn");
}

// The PGN file is checked before the book is looked at, so a wrong argument ends the command
// before any book is opened.
void ImportCommand(const char* szFile) {
  if (!FileExists(szFile)) {
    Trace("Error (file doesn't exist): %s\n", szFile);
    return;
  }
  if (!HasPgnExtension(szFile)) {
    Trace("Error (unknown filetype): %s\n", szFile);
    return;
  }
  const char* szBook = g_Options.BookFileName;
  // Existence alone picks the branch: an empty book file counts as existing, gets past
  // BookAcceptsImport and is imported into with fNewBook FALSE, so the dropping of pairs seen in a
  // single game applies only when there was no file.
  if (FileExists(szBook)) {
    // A book that is not this engine's, or damaged, is never replaced.
    if (!BookAcceptsImport(szBook)) return;
    Trace("The opening book %s already exists, importing new lines\n", szBook);
    LearnPgnOpenings(szFile, FALSE);
  } else {
    Trace("The opening book %s does not exists, creating new book\n", szBook);
    LearnPgnOpenings(szFile, TRUE);
  }
}

}  // namespace

FLAG SetBookFileName(const char* szName) {
  // The comparison is >= because the terminating zero needs a place too: an array of N bytes takes
  // a name of at most N - 1 characters. A longer name is refused, not cut short, and the earlier
  // name stays in force.
  if (strlen(szName) >= sizeof(g_Options.BookFileName)) {
    Trace("Error (book file name longer than %zu characters): %s\n", sizeof(g_Options.BookFileName) - 1, szName);
    return FALSE;
  }
  CopyText(g_Options.BookFileName, sizeof(g_Options.BookFileName), szName);
  return TRUE;
}

// argv[1] is the subcommand and argv[2] its optional argument; szArg is null without one, so a
// branch that needs it must test it first. The names are tried in order and the first match wins;
// a word that matches none ends the command without output.
void BookCommand(const char* /*szInput*/, ULONG argc, char* argv[], POSITION* pos) {
  if (argc < 2) {
    PrintHelp();
    return;
  }
  const char* szSub = argv[1];
  const char* szArg = argc >= 3 ? argv[2] : nullptr;
  if (IsSubcommand(szSub, "name", 4)) {
    if (szArg == nullptr) {
      Trace("Usage: book name <required-filename>\n");
    } else if (SetBookFileName(szArg)) {
      Trace("Opening book name set to \"%s\"\n", g_Options.BookFileName);
      DescribeBook(g_Options.BookFileName);
    }
  } else if (IsSubcommand(szSub, "dump", 4)) {
    if (szArg == nullptr) {
      Trace(
          "Available book dump commands:\n"
          "    book dump learning : show book learning\n"
          "    book dump moves    : show book moves in currentposition\n\n");
    } else if (IsSubcommand(szArg, "learning", 5)) {
      UpdateUserOpeningList();
    } else {
      // Each word other than "learning" ends up here, so "moves" is not itself compared.
      BookMove(pos, BOOK_LIST_MOVES);
    }
  } else if (IsSubcommand(szSub, "tournamentmode", 5)) {
    ShowOrSetFlag(szArg, &g_fTournamentMode, "Tournament mode", "tournamentmode", "");
  } else if (IsSubcommand(szSub, "learning", 5)) {
    // The string is built in a local so that the pointer from c_str() stays valid throughout the
    // call below.
    const std::string sFile = std::string(" (file \"") + BookLearningFile() + "\")";
    ShowOrSetFlag(szArg, &g_fBookLearning, "Book learning", "learning", sFile.c_str());
  } else if (IsSubcommand(szSub, "hackhack", 8)) {
    if (szArg == nullptr) {
      Trace("Usage: book hackhack <required-filename>\n");
    } else {
      FindTerminalPositions(szArg);
    }
  } else if (IsSubcommand(szSub, "openings", 8)) {
    if (szArg == nullptr) {
      Trace("Usage: book openings <required-filename>\n");
    } else if (!FileExists(szArg)) {
      Trace("Error (file doesn't exist): %s\n", szArg);
    }
  } else if (IsSubcommand(szSub, "import", 6)) {
    if (szArg == nullptr) {
      Trace("Usage: book import <required-filename>\n");
    } else {
      ImportCommand(szArg);
    }
  }
}
