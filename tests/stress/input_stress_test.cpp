// Hostile command sessions on the real binary.  A seeded random interface
// (or person) sends commands, moves, positions, clocks, long lines, NUL
// bytes and garbage, and ends each session with "quit" or by closing the
// engine's input at any moment, a search running or not.  It follows the
// game with the engine's own move generator: every move the engine prints
// must be legal in the game as it stands, every "ping N" must be answered,
// and the engine must end by itself with status 0, without a sanitizer
// report.  The error replies are not pinned: any text may answer a bad
// line, as long as it changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "context.h"
#include "engine_process.h"
#include "movegen/generate.h"
#include "movegen/san.h"
#include "position/fen.h"
#include "position/move.h"
#include "support/engine_tables.h"

namespace {

constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Positions worth playing from: castling, en passant, promotions, mates
// and stalemates at hand, bare kings.
const char* const GOOD_FENS[] = {
    START_FEN,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3r2K1 w - - 0 1",
    "k7/2Q5/1K6/8/8/8/8/8 b - - 0 1",
    "8/8/4k3/8/8/4K3/8/8 w - - 0 1",
    "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
    "8/P6k/8/8/8/8/6p1/K7 w - - 0 1",
    "8/8/8/3k4/8/8/3P4/3K4 w - - 0 1",
    "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1",
};

const char* const BAD_FENS[] = {
    "8/8/8 w", "garbage", "8/8/8/8/8/8/8/8 w - - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w",
    "kkkkkkkk/8/8/8/8/8/8/KKKKKKKK w - - 0 1", "",
};

// The engine's own rules, for the game the session follows.
class RULES {
 public:
  RULES() : m_ctx(NewSearcherContext()) { EnsureEngineTables(); }

  std::vector<MOVE> LegalMoves(const POSITION& pos) {
    InitializeLightweightSearcherContext(&pos, m_ctx.get());
    GenerateMoves(m_ctx.get(), MOVE{0}, GENERATE_FOR_PERFT);
    std::vector<MOVE> moves;
    VisitLegalMoves(m_ctx.get(), [&](const MOVE_STACK_MOVE_VALUE_FLAGS& entry) {
      moves.push_back(entry.mv);
      return true;
    });
    return moves;
  }

  // Plays mv when it is legal in *pPos.
  bool Play(POSITION* pPos, MOVE mv) {
    if (mv.IsNull()) return false;
    InitializeLightweightSearcherContext(pPos, m_ctx.get());
    if (MakeGeneratedMove(m_ctx.get(), mv).IsNull()) return false;
    *pPos = m_ctx->sPosition;
    return true;
  }

  // The move a typed text names in pos, read as the engine reads it (0 when
  // it names none).
  static MOVE Read(const std::string& sText, const POSITION& pos) {
    switch (LooksLikeMove(sText.c_str())) {
      case MOVE_TEXT_COORDINATE: return ParseCoordinateMove(sText.c_str(), &pos);
      case MOVE_TEXT_SAN: return ParseSanMove(sText.c_str(), &pos);
      default: return MOVE{0};
    }
  }

 private:
  SEARCHER_CONTEXT_PTR m_ctx;
};

POSITION FromFen(const std::string& sFen) {
  POSITION pos{};
  EXPECT_EQ(FenToPosition(&pos, sFen.c_str()), TRUE) << sFen;
  return pos;
}

enum class MODE { FORCE, ENGINE_WHITE, ENGINE_BLACK, ANALYZE };

// One session: the random interface, the game it follows, and the checks.
class SESSION {
 public:
  SESSION(uint32_t uSeed, RULES* pRules) : m_random(uSeed), m_pRules(pRules) {
    m_fXboard = Chance(70);
    const int iCpus = Pick({1, 1, 1, 2, 4});
    m_args = {"--egtbpath", "-", "--cpus", std::to_string(iCpus)};
    m_pos = FromFen(START_FEN);
  }

  void Run() {
    ENGINE_SESSION engine(m_args);
    m_pEngine = &engine;
    if (m_fXboard) Send("xboard\nprotover 2\n");
    const int iSteps = Between(3, 30);
    for (int i = 0; i < iSteps && !HasFailure() && !m_fEnding; i++) Step();
    // The end: quit or the end of input, at any moment (a search may be
    // running: the last step may have started one).
    if (Chance(50)) {
      Send(Pick({"quit\n", "QUIT\n", "  quit\n", "quit now\n"}));
    } else {
      // A last line without its line feed is still a line.
      if (Chance(30)) {
        const std::string sPing = Ping();
        Send(sPing.substr(0, sPing.size() - 1));
      }
      engine.CloseInput();
    }
    const ENGINE_RUN run = engine.Finish(120);
    ReadLines();
    EXPECT_TRUE(EndedWith(run, 0)) << Transcript();
    for (const std::string& sPing : m_pings) {
      EXPECT_EQ(m_pongs.count(sPing), 1u) << "no pong for ping " << sPing << "\n" << Transcript();
    }
  }

 private:
  // -- random choices -----------------------------------------------------
  bool Chance(int iPercent) { return static_cast<int>(m_random() % 100) < iPercent; }
  int Between(int iLow, int iHigh) { return iLow + static_cast<int>(m_random() % static_cast<uint32_t>(iHigh - iLow + 1)); }
  template <typename T>
  T Pick(std::initializer_list<T> values) {
    return *(values.begin() + m_random() % values.size());
  }
  template <typename T, size_t N>
  T PickFrom(const T (&values)[N]) {
    return values[m_random() % N];
  }

  // -- talking to the engine ---------------------------------------------
  void Send(const std::string& sText) {
    m_sTranscript += sText;
    m_pEngine->Send(sText);
  }

  std::string Transcript() const {
    return "--- sent:\n" + Printable(m_sTranscript) + "\n--- received:\n" + m_pEngine->Out();
  }

  static std::string Printable(const std::string& sText) {
    std::string sOut;
    for (char c : sText) {
      if (c == '\n' || (c >= ' ' && c < 127)) {
        sOut += c;
      } else {
        char szHex[8];
        snprintf(szHex, sizeof(szHex), "\\x%02x", static_cast<unsigned char>(c));
        sOut += szHex;
      }
    }
    return sOut;
  }

  bool HasFailure() const { return ::testing::Test::HasFailure(); }

  // Reads the complete lines printed since the last call.
  void ReadLines() {
    const std::string& sOut = m_pEngine->Out();
    for (size_t uEnd = sOut.find('\n', m_uRead); uEnd != std::string::npos; uEnd = sOut.find('\n', m_uRead)) {
      OnLine(sOut.substr(m_uRead, uEnd - m_uRead));
      m_uRead = uEnd + 1;
    }
  }

  void OnLine(const std::string& sLine) {
    if (sLine.rfind("move ", 0) == 0) {
      OnEngineMove(sLine.substr(5));
    } else if (m_fThinking && sLine == "Illegal move: " + m_sLastUserMove) {
      ADD_FAILURE() << "a legal move refused: " << m_sLastUserMove << "\n" << Transcript();
      m_fThinking = false;
    } else if (sLine.rfind("pong ", 0) == 0) {
      m_pongs.insert(sLine.substr(5));
    } else if (sLine.rfind("1-0 {", 0) == 0 || sLine.rfind("0-1 {", 0) == 0 || sLine.rfind("1/2-1/2 {", 0) == 0) {
      // The game is over; the engine waits in force mode.
      m_fThinking = false;
      m_fGameOver = true;
      m_eMode = MODE::FORCE;
    }
  }

  void OnEngineMove(const std::string& sMove) {
    if (!m_fThinking) {
      ADD_FAILURE() << "a move nobody asked for: " << sMove << "\n" << Transcript();
      return;
    }
    m_fThinking = false;
    const MOVE mv = RULES::Read(sMove, m_pos);
    POSITION after = m_pos;
    if (!m_pRules->Play(&after, mv)) {
      ADD_FAILURE() << "illegal move " << sMove << " in " << PositionToFenString(&m_pos) << "\n" << Transcript();
      return;
    }
    // Coordinates for an interface, SAN for a person.
    if (m_fXboard) {
      EXPECT_EQ(sMove, MoveToCoordinate(mv).sz) << Transcript();
    } else {
      EXPECT_EQ(sMove, MoveToSanWithCheckMark(mv, &m_pos).sz) << Transcript();
    }
    m_history.push_back(m_pos);
    m_pos = after;
  }

  bool EngineToMove() const {
    return (m_eMode == MODE::ENGINE_WHITE && m_pos.uToMove == WHITE) ||
           (m_eMode == MODE::ENGINE_BLACK && m_pos.uToMove == BLACK);
  }

  // The engine thinks: noise that may come while it does, then its move
  // (or the end of the game).  Now and then (fMayEndNow) the session ends
  // during the search instead.
  void AwaitEngine(bool fMayEndNow) {
    m_fThinking = true;
    if (fMayEndNow && Chance(15)) {
      m_fEnding = true;
      return;
    }
    const int iNoise = Between(0, 3);
    for (int i = 0; i < iNoise; i++) Send(ThinkingNoise());
    if (Chance(30)) Send("?\n");
    if (!WaitUntil([&] { return !m_fThinking; })) {
      ADD_FAILURE() << "no move within a minute, or the engine ended\n" << Transcript();
      return;
    }
    // A result may follow the move: a ping answered after it says that
    // everything the move brought has been read.
    const std::string sPing = Ping();
    Send(sPing);
    const std::string sNumber = sPing.substr(5, sPing.size() - 6);
    if (!WaitUntil([&] { return m_pongs.count(sNumber) != 0; })) {
      ADD_FAILURE() << "no pong after the engine's move\n" << Transcript();
    }
  }

  // Reads the engine's lines until fDone() or a minute has passed; false
  // then, or when the engine ended first.
  template <typename DONE>
  bool WaitUntil(DONE fDone) {
    for (int iWaits = 0; !HasFailure(); iWaits++) {
      ReadLines();
      if (fDone()) return true;
      if (iWaits > 1200 || !m_pEngine->Wait(0.05)) {
        ReadLines();
        return fDone();
      }
    }
    return false;
  }

  // -- the lines ------------------------------------------------------------
  std::string Garbage() {
    static constexpr char ALPHABET[] = "abcdefghxyzKQRBNP012345678-=+#!?/;\"{}() \t%$";
    std::string s(1, PickFrom({'~', '@', '^', '&', '*'}));
    for (int n = Between(0, 20); n > 0; n--) s += ALPHABET[m_random() % (sizeof(ALPHABET) - 1)];
    return s;
  }

  std::string Ping() {
    const std::string sNumber = std::to_string(++m_uPing);
    m_pings.push_back(sNumber);
    return "ping " + sNumber + "\n";
  }

  // Lines that may come at any time, a search running or not, and change
  // neither the game nor the search's depth.
  std::string ThinkingNoise() {
    switch (Between(0, 9)) {
      case 0: case 1: return Ping();
      case 2: return "time " + std::to_string(Between(-100, 100000)) + "\n";
      case 3: return "otim " + std::to_string(Between(-100, 100000)) + "\n";
      case 4: return Pick({"post\n", "nopost\n", ".\n", "computer\n", "random\n"});
      case 5: return Garbage() + "\n";
      case 6: return std::string(Between(256, 700), 'z') + "\n";  // too long: refused as a whole
      case 7: return Pick({std::string("\0\0\0\n", 4), std::string("~a\0go\n", 6), std::string("\0new\n", 5)});
      case 8: return Pick({"# go\n", "// new\n", "   \n", "\r\n", "\n"});
      default: {
        // Several commands on one line.
        const std::string sFirst = Ping();
        const std::string sSecond = Ping();
        return "~x;post;" + sFirst.substr(0, sFirst.size() - 1) + ";" + sSecond;
      }
    }
  }

  // Lines while the engine waits: also the clocks and limits, and refused
  // moves and positions.
  void IdleNoise() {
    switch (Between(0, 7)) {
      case 0: {
        const char* rgszClocks[] = {"level 40 5 0", "level 0 1 0", "level 0 2 12", "level 0 0:30 1", "level x y z",
                                    "level 0 999999 0", "st 1", "st 0", "st -1", "st abc", "st 99999999999",
                                    "sd 0", "sd 99", "sd abc", "sn 0", "sn 500", "sn -1", "time 99999999999",
                                    "otim abc", "level", "st", "sd", "sn"};
        Send(std::string(PickFrom(rgszClocks)) + "\n");
        break;
      }
      case 1: Send(Pick({"hard\n", "easy\n", "name Someone\n", "rating 2100 1900\n", "accepted usermove\n",
                         "rejected sigint\n", "variant normal\n", "help sd\n", "?\n", "hint\n", "draw\n",
                         "memory 16\n", "memory abc\n", "memory 99999999\n", "cores 2\n", "cores 0\n",
                         "cores abc\n", "option Nonsense=1\n", "option Hash=abc\n", "set\n", "set Nonsense 1\n",
                         "set ResignThreshold abc\n", "egtpath gaviota /no/such/dir\n", "dump board\n"}));
        break;
      case 2: {
        // A bad position, then a good one: the game continues from there.
        Send("setboard " + std::string(PickFrom(BAD_FENS)) + "\n");
        SetBoard(PickFrom(GOOD_FENS));
        break;
      }
      case 3: BadMove(); break;
      default: Send(ThinkingNoise()); break;
    }
  }

  void SetBoard(const std::string& sFen) {
    Send("setboard " + sFen + "\n");
    m_pos = FromFen(sFen);
    m_history.clear();
    m_fGameOver = false;
    if (m_eMode != MODE::ANALYZE) m_eMode = MODE::FORCE;
  }

  // A text that is almost a move, or nothing like one: refused, unless it
  // happens to name a legal move, which is then played.
  void BadMove() {
    const std::vector<MOVE> legal = m_pRules->LegalMoves(m_pos);
    std::string sText;
    switch (Between(0, 4)) {
      case 0: {
        sText = {static_cast<char>('a' + Between(0, 7)), static_cast<char>('1' + Between(0, 7)),
                 static_cast<char>('a' + Between(0, 7)), static_cast<char>('1' + Between(0, 7))};
        break;
      }
      case 1:
        if (legal.empty()) return;
        sText = std::string(MoveToCoordinate(legal[m_random() % legal.size()]).sz) + Pick({"q", "Q", "n", "x", "qq"});
        break;
      case 2: sText = Pick({"e4", "dxe4", "de4", "Nxf3", "Nf3zz", "O-O", "O-O-O", "Ke2", "e8=Q", "exd6", "bxa8=N"}); break;
      case 3: sText = Pick({"usermove zzzz", "usermove", "e2e4e2e4e2e4", "a0a9", "Z9"}); break;
      default: sText = Garbage(); break;
    }
    const std::string sWord = sText.rfind("usermove ", 0) == 0 ? sText.substr(9) : sText;
    const MOVE mv = RULES::Read(sWord, m_pos);
    POSITION after = m_pos;
    if (!m_fGameOver && m_pRules->Play(&after, mv)) {
      UserMove(sText, mv);
      return;
    }
    Send(sText + "\n");
  }

  // A legal move of the side to move, written as an interface or a person
  // writes it.
  void LegalMove() {
    const std::vector<MOVE> legal = m_pRules->LegalMoves(m_pos);
    if (legal.empty() || m_fGameOver) {
      SetBoard(PickFrom(GOOD_FENS));
      return;
    }
    const MOVE mv = legal[m_random() % legal.size()];
    std::string sText;
    switch (Between(0, 3)) {
      case 0: sText = MoveToSan(mv, &m_pos).sz; break;
      case 1: sText = "usermove " + std::string(MoveToCoordinate(mv).sz); break;
      case 2: {
        sText = MoveToCoordinate(mv).sz;
        if (sText.size() == 5) sText[4] = static_cast<char>(toupper(static_cast<unsigned char>(sText[4])));
        break;
      }
      default: sText = MoveToCoordinate(mv).sz; break;
    }
    UserMove(sText, mv);
  }

  void UserMove(const std::string& sText, MOVE mv) {
    BoundTheSearch();
    Send(sText + "\n");
    m_sLastUserMove = sText.rfind("usermove ", 0) == 0 ? sText.substr(9) : sText;
    POSITION after = m_pos;
    ASSERT_TRUE(m_pRules->Play(&after, mv));
    m_history.push_back(m_pos);
    m_pos = after;
    if (EngineToMove()) AwaitEngine(true);
  }

  // The engine's searches stay short: a depth of one to three plies.
  void BoundTheSearch() { Send("sd " + std::to_string(Between(1, 3)) + "\n"); }

  void Step() {
    ReadLines();
    switch (Between(0, 13)) {
      case 0: case 1: IdleNoise(); break;
      case 2:
        Send("new\n");
        m_pos = FromFen(START_FEN);
        m_history.clear();
        m_fGameOver = false;
        m_eMode = MODE::ENGINE_BLACK;
        break;
      case 3: SetBoard(Chance(70) ? PickFrom(GOOD_FENS) : PositionToFenString(&m_pos)); break;
      case 4: Send("force\n"); m_eMode = MODE::FORCE; break;
      case 5: case 6: case 7: LegalMove(); break;
      case 8:
        if (m_fGameOver) break;
        BoundTheSearch();
        Send("go\n");
        m_eMode = m_pos.uToMove == WHITE ? MODE::ENGINE_WHITE : MODE::ENGINE_BLACK;
        AwaitEngine(true);
        break;
      case 9:
        // Take-backs: a half move in force mode, a whole one while the
        // engine plays a side (it is still the interface's turn after it).
        if (m_eMode == MODE::FORCE && !m_history.empty()) {
          Send("undo\n");
          m_pos = m_history.back();
          m_history.pop_back();
        } else if (m_eMode != MODE::FORCE && !EngineToMove() && m_history.size() >= 2 && !m_fGameOver) {
          Send("remove\n");
          m_history.pop_back();
          m_pos = m_history.back();
          m_history.pop_back();
        }
        break;
      case 10: Analyze(); break;
      case 11:
        if (Chance(50) && !m_fGameOver) {
          // The engine takes the side not to move: still the interface's turn.
          Send("playother\n");
          m_eMode = m_pos.uToMove == WHITE ? MODE::ENGINE_BLACK : MODE::ENGINE_WHITE;
        } else {
          // The interface ends the game; the engine waits in force mode.
          Send(Pick({"result 1-0 {White mates}\n", "result 1/2-1/2 {Draw agreed}\n", "result * {aborted}\n"}));
          if (m_eMode != MODE::FORCE) m_fGameOver = true;
          m_eMode = MODE::FORCE;
        }
        break;
      default: BadMove(); break;
    }
    if (m_fEnding) return;
    // Whatever the step did, lines printed meanwhile are read.
    m_pEngine->Wait(0);
    ReadLines();
  }

  // Analysis from force mode: moves and take-backs are followed, noise comes,
  // and "exit" returns to force mode.  The engine prints no move.
  void Analyze() {
    Send("force\n");
    m_eMode = MODE::ANALYZE;
    Send("analyze\n");
    for (int i = Between(0, 4); i > 0; i--) {
      switch (Between(0, 3)) {
        case 0: LegalMove(); break;
        case 1:
          if (!m_history.empty()) {
            Send("undo\n");
            m_pos = m_history.back();
            m_history.pop_back();
          }
          break;
        default: Send(ThinkingNoise()); break;
      }
    }
    if (Chance(10)) {
      m_fEnding = true;  // ends during the analysis
      return;
    }
    Send("exit\n");
    m_eMode = MODE::FORCE;
  }

 public:
  bool Ending() const { return m_fEnding; }

 private:
  std::mt19937 m_random;
  RULES* m_pRules;
  bool m_fXboard = true;
  std::vector<std::string> m_args;
  ENGINE_SESSION* m_pEngine = nullptr;
  std::string m_sTranscript;
  std::string m_sLastUserMove;
  size_t m_uRead = 0;
  POSITION m_pos{};
  std::vector<POSITION> m_history;
  MODE m_eMode = MODE::FORCE;
  bool m_fThinking = false;
  bool m_fGameOver = false;
  bool m_fEnding = false;
  unsigned m_uPing = 0;
  std::vector<std::string> m_pings;
  std::set<std::string> m_pongs;
};

constexpr int SHARDS = 10;
constexpr int SESSIONS_PER_SHARD = 32;

class InputStress : public ::testing::TestWithParam<int> {};

TEST_P(InputStress, HostileSessionsPlayOnlyLegalMovesAndAnswerEveryPing) {
  RULES rules;
  for (int i = 0; i < SESSIONS_PER_SHARD; i++) {
    const uint32_t uSeed = static_cast<uint32_t>(GetParam() * 1000 + i);
    SCOPED_TRACE("seed " + std::to_string(uSeed));
    SESSION session(uSeed, &rules);
    session.Run();
    if (HasFailure()) break;
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, InputStress, ::testing::Range(0, SHARDS));

}  // namespace
