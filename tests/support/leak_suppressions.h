#pragma once
// The leak checker's options for the processes that open real windows: the suppressions in
// tests/support/lsan.supp. The real runs hand them to the game through LSAN_OPTIONS; a test
// that opens windows itself returns them from __lsan_default_options().
#define QUILLORA_LEAK_SUPPRESSIONS "suppressions=" QUILLORA_SOURCE_DIR "/tests/support/lsan.supp"
