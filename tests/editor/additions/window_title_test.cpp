// The folder the window's title names: the last two components of the path.
#include <gtest/gtest.h>

#include "additions/window_title.h"

TEST(WindowTitleTest, FolderNameIsTheLastTwoComponents)
{
    struct Case { const char *path, *shown; };
    const Case cases[] = {
        {"/home/ann/levels/demo", "levels/demo"},
        {"/srv/level", "srv/level"},
        {"/level", "/level"},
        {"/", "/"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(short_folder_name(c.path), c.shown) << c.path;
}
