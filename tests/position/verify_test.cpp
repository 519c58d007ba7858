/*
 * Tests VerifyPosition mostly by breaking positions on purpose. Tables of cases give each fresh
 * position one small damage and the exact fault text that has to come back; since the first fault
 * found is the one reported, a damage must leave the checks before its own satisfied, which is why
 * several cases recompute the signature or change related fields together. Other tests write a
 * piece past the lists, check the panic that ends the process when the quiet flag is FALSE, and
 * run undamaged positions through.
 */
#include "position/verify.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "position/board.h"
#include "position/fen.h"
#include "position/sig.h"
#include "support/positions.h"

namespace {

struct DAMAGE_CASE {
  const char* szWhat;
  std::function<void(POSITION*)> damage;
  const char* szFault;
};

TEST(VerifyPosition, NamesTheFirstBrokenInvariant) {
  const char* szFen = "r3k2r/pp1b1ppp/2n5/3p4/3P4/2N2B2/PP3PPP/R3K2R w KQkq - 0 1";
  const DAMAGE_CASE cases[] = {
      {"side bit", [](POSITION* p) { p->u64NonPawnSig ^= 1; }, "Main signature mismatch"},
      {"pawn key", [](POSITION* p) { p->u64PawnSig ^= 0x100; }, "Pawn signature mismatch"},
      {"en passant",
       [](POSITION* p) {
         // White is to move and no pawn has just passed e4. The en passant file is part of the
         // signature, so it is recomputed; a stale one would be a second fault.
         p->cEpSquare = E4;
         p->u64NonPawnSig = ComputeSig(p);
       },
       "Invalid enpassant square"},
      {"balance", [](POSITION* p) { p->iMaterialBalance[WHITE] += 1; },
       "Material balance for white != -Material balance for black"},
      {"castled", [](POSITION* p) { p->fCastled[WHITE] = 1; }, "White castled already and can still castle"},
      {"castled", [](POSITION* p) { p->fCastled[BLACK] = 1; }, "Black castled already and can still castle"},
      {"pawn slots swapped",
       [](POSITION* p) {
         // Both slots still name black pawns, but each pawn's square keeps its old slot number, so
         // only the link back is wrong.
         const COOR c = p->cPawns[BLACK][0];
         p->cPawns[BLACK][0] = p->cPawns[BLACK][1];
         p->cPawns[BLACK][1] = c;
       },
       "Square pointed to by pawn list doesn't point back"},
      {"pawn list names a knight", [](POSITION* p) { p->cPawns[WHITE][0] = C3; },
       "Pawn list points to non-pawn square on board"},
      {"piece list off the board", [](POSITION* p) { p->cNonPawns[WHITE][1] = ILLEGAL_COORD; },
       "Piece list points to non-piece square on board"},
      {"bishops", [](POSITION* p) { p->uWhiteSqBishopCount[BLACK] = 3; },
       "More white square bishops than total bishop count"},
      {"count", [](POSITION* p) { p->uNonPawnCount[WHITE][KNIGHT] = 2; },
       "Counted piece material != expected material sum"},
      {"piece material, balance kept in step",
       [](POSITION* p) {
         // The balance moves by the same 300 on both sides and still sums to zero, so only
         // counting the pieces can show the excess.
         p->uNonPawnMaterial[WHITE] += 300;
         p->iMaterialBalance[WHITE] += 300;
         p->iMaterialBalance[BLACK] -= 300;
       },
       "Counted piece material != expected material sum"},
      {"light bishops below the bishop count", [](POSITION* p) { p->uWhiteSqBishopCount[WHITE] = 0; },
       "Counted white square bishops != white square bishop count"},
      {"light bishops, the other colour", [](POSITION* p) { p->uWhiteSqBishopCount[BLACK] = 0; },
       "Counted white square bishops != white square bishop count"},
  };
  for (const DAMAGE_CASE& c : cases) {
    // Each case takes a new copy, so damages never add up. The copy has to pass before it is
    // damaged, so that the fault can only come from the damage.
    POSITION pos = PositionFromFen(szFen);
    ASSERT_EQ(VerifyPosition(&pos, TRUE), TRUE);
    c.damage(&pos);
    const char* szFault = nullptr;
    EXPECT_EQ(VerifyPosition(&pos, TRUE, &szFault), FALSE) << c.szWhat;
    ASSERT_NE(szFault, nullptr) << c.szWhat;
    EXPECT_STREQ(szFault, c.szFault) << c.szWhat;
  }
}

// The en-passant square must name the square a pawn of the side not to move
// has just passed, next to a pawn that can take it.
TEST(VerifyPosition, EnPassantSquare) {
  // Black has just played d7-d5 past d6, and the white pawn on e5 can take it.
  const char* szFen = "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1";
  ASSERT_EQ(PositionFromFen(szFen).cEpSquare, D6);
  const DAMAGE_CASE cases[] = {
      {"rank of the other side", [](POSITION* p) { p->cEpSquare = D3; }, "Invalid enpassant square"},
      {"the other side to move",
       [](POSITION* p) { p->uToMove = BLACK; }, "Invalid enpassant square"},
      {"no pushed pawn beyond it",
       [](POSITION* p) {
         // The pawn is moved, not removed, so that lists, counts and material stay right and only
         // the en passant square loses its pawn.
         RemovePieceWithSig(p, D5);
         AddPieceWithSig(p, C5, BLACK_PAWN);
       },
       "Invalid enpassant square"},
      {"the square occupied", [](POSITION* p) { AddPieceWithSig(p, D6, BLACK_KNIGHT); },
       "Invalid enpassant square"},
      {"the pawn's start square occupied", [](POSITION* p) { AddPieceWithSig(p, D7, BLACK_KNIGHT); },
       "Invalid enpassant square"},
      {"no pawn beside to take it",
       [](POSITION* p) {
         RemovePieceWithSig(p, E5);
         AddPieceWithSig(p, E4, WHITE_PAWN);
       },
       "Invalid enpassant square"},
      {"off the board", [](POSITION* p) { p->cEpSquare = 0x2A; }, "Invalid enpassant square"},
  };
  for (const DAMAGE_CASE& c : cases) {
    POSITION pos = PositionFromFen(szFen);
    c.damage(&pos);
    // Some damages write the en passant square or the side to move directly, and both are part of
    // the signature.
    pos.u64NonPawnSig = ComputeSig(&pos);
    const char* szFault = nullptr;
    EXPECT_EQ(VerifyPosition(&pos, TRUE, &szFault), FALSE) << c.szWhat;
    EXPECT_STREQ(szFault, c.szFault) << c.szWhat;
  }
  // "None" has two spellings; the capture from the other side is sound too.
  for (const COOR cNone : {ILLEGAL_COORD, COOR{0}}) {
    POSITION pos = PositionFromFen(szFen);
    // The board is unchanged; giving up the capture is no fault once the signature matches the new
    // square.
    pos.cEpSquare = cNone;
    pos.u64NonPawnSig = ComputeSig(&pos);
    EXPECT_EQ(VerifyPosition(&pos, TRUE), TRUE) << cNone;
  }
  const POSITION black = PositionFromFen("4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1");
  ASSERT_EQ(black.cEpSquare, E3);
  EXPECT_EQ(VerifyPosition(&black, TRUE), TRUE);
}

TEST(VerifyPosition, PieceWrittenBesideTheLists) {
  // A white knight put on an empty square without list updates: its stale
  // index is within the list, so only the final material sum sees it...
  POSITION pos = PositionFromFen("4k3/8/8/8/8/8/8/RN2K3 w - - 0 1");
  pos.rgSquare[D4].pPiece = WHITE_KNIGHT;
  pos.rgSquare[D4].uIndex = 1;
  // Without this the added knight would also make the signature wrong.
  pos.u64NonPawnSig = ComputeSig(&pos);
  const char* szFault = nullptr;
  EXPECT_EQ(VerifyPosition(&pos, TRUE, &szFault), FALSE);
  EXPECT_STREQ(szFault, "Extra pieces on board that are not accounted for");
  // ...and with an index beyond the list it is caught on the square.
  pos.rgSquare[D4].uIndex = 9;
  EXPECT_EQ(VerifyPosition(&pos, TRUE, &szFault), FALSE);
  EXPECT_STREQ(szFault, "More pieces on board than accounted for in piece material");
}

TEST(VerifyPosition, DamageIsAPanicWhenNotQuiet) {
  POSITION pos = PositionFromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  // There are no pawns, so the right pawn signature is 0 and this makes it 2.
  pos.u64PawnSig ^= 2;
  // The call runs in a child process, and the pattern is matched against its error output.
  EXPECT_EXIT(VerifyPosition(&pos, FALSE), ::testing::ExitedWithCode(255),
              "Brenvik PANIC 0x2 .*\nLocation: board at line 443");
}

TEST(VerifyPosition, SuitePositionsPass) {
  const std::vector<std::string> fens = SuiteFens();
  ASSERT_GT(fens.size(), 400u);
  for (const std::string& sFen : fens) {
    const POSITION pos = PositionFromFen(sFen);
    const char* szFault = nullptr;
    EXPECT_EQ(VerifyPosition(&pos, TRUE, &szFault), TRUE) << sFen << ": " << (szFault ? szFault : "");
  }
}

}  // namespace
