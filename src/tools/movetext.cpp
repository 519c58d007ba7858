#include "tools/movetext.h"

#include "context.h"
#include "movegen/generate.h"
#include "movegen/san.h"
#include "position/move.h"

MOVE ReadLegalMove(const char* szText, const POSITION* pos) {
  switch (LooksLikeMove(szText)) {
    case MOVE_TEXT_COORDINATE: {
      const MOVE mv = ParseCoordinateMove(szText, pos);
      if (mv.IsNull()) return mv;
      // The coordinate reader looks only at the board: the move must still
      // be one the generator makes and that does not leave the king in check.
      SEARCHER_THREAD_CONTEXT* ctx = LineScratchContext(pos);
      return MakeGeneratedMove(ctx, mv);
    }
    case MOVE_TEXT_SAN:
      return ParseSanMove(szText, pos);
    default:
      return MOVE{0};
  }
}
