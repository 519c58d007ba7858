// Endgame tablebases on the engine's side: setting the component up from
// EGTBPath, and the probes of the search.
//
// Any searcher thread may probe; g_TablebaseLock makes every use of the
// component one at a time, from finding the table to reading the value.
// The set-up runs on the main thread (start-up, or a change of EGTBPath,
// which may come while a search runs) and holds the same lock while it
// replaces the component's tables and cache.
#pragma once

#include <atomic>
#include <cstddef>
#include <string_view>

#include "base/platform.h"
#include "chess.h"
#include "context.h"
#include "search/tablebase_component.h"

// Men (kings included) of the largest tables registered, 0 for none.
// Written under g_TablebaseLock by the set-up; read by probes without it.
extern std::atomic<INT> g_iTablebaseMaxMen;
extern SPIN_LOCK g_TablebaseLock;
// The component in use; used and replaced only under g_TablebaseLock.
extern TABLEBASE_COMPONENT* g_pTablebaseComponent;

// The component's cache: 8 MB.
constexpr size_t TABLEBASE_CACHE_BYTES = 0x800000;

// (Re)initialises the component from g_Options.EGTBPath: its tables and
// cache replace the earlier ones, and an empty path turns probing off.
// Prints "Found %d-men endgame tablebases." when tables were found, and
// says so when a listed directory is missing (the default place is
// allowed to be absent) or when the directories hold no tables.  The
// engine variable EGTBPath calls it after every change.
void InitializeTablebases();
// Sets EGTBPath to sPath (";"-separated directories, "" for none) and
// re-initialises the tables from it.  A path too long for EGTBPath is
// refused (0) and changes nothing.
FLAG SetTablebasePath(std::string_view sPath);

// Turns probing off and has the component release its tables and cache.
void CleanupTablebases();

// Installs another component (tests); returns the one in use before.  No
// tables are registered with the new one until InitializeTablebases.
TABLEBASE_COMPONENT* SetTablebaseComponent(TABLEBASE_COMPONENT* pComponent);

// The exact score of the context's position from the tables, counted from
// that position (a mate d plies away scores 32767 - d, being mated
// -32767 + d): 1 with *piScore, or 0 when the tables do not know it.  Only
// positions with at most three men a side, within the registered men
// count and without castling rights are probed.
FLAG ProbeTablebase(SEARCHER_THREAD_CONTEXT* ctx, SCORE* piScore);
