// The editor writes only inside the level's folder: a path lies inside a
// folder only on whole components, and a target's place is found with every
// link, "." and ".." on its way resolved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "level/level_folder.h"

// The cases show that a folder holds itself and anything below it, but not a sibling that only
// shares a prefix ("levels", "level2"), not its parent, and nothing at all when the folder is
// empty; "/" holds every path.
TEST(LevelFolderTest, PathIsInsideAFolderOnlyOnWholeComponents)
{
    struct Case {
        const char *folder;
        const char *path;
        bool inside;
    } cases[] = {
        {"/home/ann/level", "/home/ann/level", true},
        {"/home/ann/level", "/home/ann/level/sub", true},
        {"/home/ann/level", "/home/ann/level/sub/deeper", true},
        {"/home/ann/level", "/home/ann/levels", false},
        {"/home/ann/level", "/home/ann/level2/sub", false},
        {"/home/ann/level", "/home/ann", false},
        {"/home/ann/level", "/home/ann/.bashrc", false},
        {"/home/ann/level", "/home/bob/level", false},
        {"/home/ann/level", "/", false},
        {"/", "/", true},
        {"/", "/etc", true},
        {"", "/home/ann/level", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(inside_folder(c.folder, c.path), c.inside) << c.folder << " holds " << c.path;
}

TEST(LevelFolderTest, TargetIsPlacedAfterResolvingEveryLinkAndDotDot)
{
    // mkdtemp overwrites the XXXXXX in place, so the template must be a writable array rather than
    // a pointer to a literal.
    char name[] = "/tmp/level_folder_test.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    namespace fs = std::filesystem;
    // Resolving the temporary folder first means expected paths carry no link from the system's
    // temp path, matching the fully resolved places the code returns.
    std::string root = fs::canonical(name).string();
    std::string level = root + "/level", outside = root + "/outside";
    fs::create_directories(level + "/sub");
    fs::create_directory(outside);
    // Relative link targets resolve against the link's own folder: "via" leads out of the level
    // folder and "back" leads from outside into level/sub.
    fs::create_directory_symlink("../outside", level + "/via");
    fs::create_directory_symlink("../level/sub", outside + "/back");
    std::string file = level + "/map.txt";

    // A missing component yields an empty real_target with the system's error text as reason;
    // otherwise reason stays empty.
    struct Case {
        std::string target;
        bool inside;
        std::string real_target;
        std::string reason;
    } cases[] = {
        {file, true, file, ""},
        {level + "/real.txt", true, level + "/real.txt", ""},
        {level + "/sub/real.txt", true, level + "/sub/real.txt", ""},
        {level + "/sub/../real.txt", true, level + "/real.txt", ""},
        {level + "/../outside/level.txt", false, outside + "/level.txt", ""},
        {outside + "/missing.txt", false, outside + "/missing.txt", ""},
        {level + "/via/level.txt", false, outside + "/level.txt", ""},
        {outside + "/back/real.txt", true, level + "/sub/real.txt", ""},
        {level + "/../outside/../level/real.txt", true, level + "/real.txt", ""},
        // A name for a folder: a save there would write in the folder above.
        {level + "/sub/..", false, level, ""},
        {level + "/sub/.", true, level + "/sub", ""},
        {level + "/gone/level.txt", false, "", "No such file or directory"},
    };
    for (const Case &c : cases) {
        TargetPlace place = place_of_target(file.c_str(), c.target);
        EXPECT_EQ(place.inside, c.inside) << c.target;
        EXPECT_EQ(place.real_target, c.real_target) << c.target;
        EXPECT_EQ(place.reason, c.reason) << c.target;
        // A target outside the folder falls back to the level file's own name, so a save never
        // writes beyond the level's folder.
        EXPECT_EQ(name_to_write_beside(file.c_str(), c.target), c.inside ? c.target : file)
            << c.target;
    }
    // remove_all deletes the links themselves without following them, so nothing outside root is
    // touched.
    fs::remove_all(root);
}
