/*
 * Checks errorBoxText, which may end a message with a full stop, and applicationTitle, which turns
 * a program path into a title.
 */
#include <gtest/gtest.h>

#include "runtime.h"

TEST(ErrorBoxText, appendsFullStopAfterCharactersAboveIt)
{
    struct Row { const char* in; const char* out; };
    // Every row that gains a stop ends in a character coded above '.', such as a letter, a digit,
    // '?', ':' or '/'. Rows ending at or below '.', such as '.', '!', ')', ' ' or '-', come back
    // unchanged, and so does the empty string.
    for (const Row& r : {Row{"", ""},
                         Row{"Disk full", "Disk full."},
                         Row{"Code 7", "Code 7."},
                         Row{"Really?", "Really?."},
                         Row{"Note:", "Note:."},
                         Row{"/", "/."},
                         Row{"Done.", "Done."},
                         Row{"Stop!", "Stop!"},
                         Row{"(x)", "(x)"},
                         Row{"ends in a space ", "ends in a space "},
                         Row{"a-", "a-"},
                         Row{"Планшет", "Планшет."}})
        EXPECT_EQ(errorBoxText(r.in), r.out) << r.in;
}

TEST(ApplicationTitle, fileNameUpToFirstDotWithTailLowered)
{
    struct Row { const char* in; const char* out; };
    // The name after the last '/' is cut at its first dot, so a dot in a folder name counts for
    // nothing and ".hidden" gives an empty title. The first character is kept as it is and the
    // rest are lowered.
    for (const Row& r : {Row{"/usr/bin/Ormiquent", "Ormiquent"},
                         Row{"/opt/X/ORMIQUENT.bin", "Ormiquent"},
                         Row{"ormiquent", "ormiquent"},
                         Row{"/a.b/MyApp.tar.gz", "Myapp"},
                         Row{"/home/u/.hidden", ""},
                         Row{"relative/Dir/RUN", "Run"}})
        EXPECT_EQ(applicationTitle(r.in), r.out) << r.in;
}
