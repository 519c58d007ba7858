// The banner: version, build and the settings that shape the search.
#pragma once

// Prints the banner on standard output (at start-up, for "version" and in
// a panic report).
void Banner();

// After its "Logging Eval DNA." line the banner writes the evaluation's
// parameters to the log stream through this writer, which the layer that
// holds them installs at start-up (nullptr, the default, writes nothing).
typedef void (*BANNER_LOG_WRITER)();
void SetBannerDnaLogger(BANNER_LOG_WRITER pWriter);
