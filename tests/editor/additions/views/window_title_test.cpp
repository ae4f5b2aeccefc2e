// The folder the window's title names: the last two components of the path;
// and the title itself, which keeps its unsaved mark and its note within
// what the window keeps, and is UTF-8 whatever the folder's name.
#include <gtest/gtest.h>

#include <string>

#include "additions/views/window_title.h"
#include "twin/utf8_window_title.h"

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

TEST(WindowTitleTest, TitleKeepsItsMarkAndNoteByCuttingTheStartOfTheFolder)
{
    const std::string note = " (tileset name too long for the game)";
    const std::string p(100, 'p'), q(50, 'q');
    std::string e_acute = "\xc3\xa9";
    std::string e_acutes;
    for (int i = 0; i < 100; i++)
        e_acutes += e_acute;
    std::string last_e_acutes;
    for (int i = 0; i < 55; i++)
        last_e_acutes += e_acute;
    struct Case { std::string folder; bool unsaved; std::string note, title; };
    const Case cases[] = {
        {"levels/demo", false, "", "Plotwright - levels/demo"},
        {"levels/demo", true, "", "Plotwright - levels/demo *"},
        {"levels/demo", true, note, "Plotwright - levels/demo *" + note},
        {"", true, "", "Plotwright *"},
        {"niveaux/\xc3\xa9t\xc3\xa9", false, "", "Plotwright - niveaux/\xc3\xa9t\xc3\xa9"},
        // A name that is not UTF-8 (Latin-1 here) shows a "?" for each byte out of place.
        {"niveaux/\xe9t\xe9", false, "", "Plotwright - niveaux/?t?"},
        {"niveaux/\xc3", false, "", "Plotwright - niveaux/?"},
        // 114 bytes of folder just fit; one more, and the folder keeps its last 111.
        {std::string(114, 'f'), false, "", "Plotwright - " + std::string(114, 'f')},
        {std::string(115, 'f'), false, "", "Plotwright - \xe2\x80\xa6" + std::string(111, 'f')},
        {p + "/" + q, true, note,
         "Plotwright - \xe2\x80\xa6" + std::string(21, 'p') + "/" + q + " *" + note},
        // The cut falls inside a character: the folder keeps that character's end out.
        {e_acutes, false, "", "Plotwright - \xe2\x80\xa6" + last_e_acutes},
    };
    for (const Case &c : cases) {
        std::string title = window_title(c.folder, c.unsaved, c.note);
        EXPECT_EQ(title, c.title) << c.folder;
        EXPECT_LE(title.size(), size_t(window_title_bytes)) << c.folder;
    }
}
