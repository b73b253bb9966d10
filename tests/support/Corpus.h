#pragma once
// The real documents kept beside the checkout (`../shared/corpus`, one
// folder per collection), which the suite counts where they are found.

#include <QString>

namespace testing_support {

// The corpus folder: DICTALYNE_CORPUS when set, else `../shared/corpus`
// beside the checkout, or beside the main checkout of a git worktree. Empty
// when none of them is a folder.
QString corpusFolder();

// Where the corpus was looked for, for a test that skips without it.
QString corpusLookedFor();

} // namespace testing_support
