/*
 * Supplies the text and pictures of the "Rules" help as a constant table and paints one entry of
 * it on request. The constructor hands the title and page count to PagedDialog and then calls
 * Start, which comes back to DrawPage for page 1; later calls come from the base's page changes.
 * DrawPage looks up the table entry, paints its title and passes its items one by one to DrawItem.
 * The class keeps no state of its own: the current page number lives in the base, and the table is
 * never modified.
 */
#include "gui/dialogs/rules_dialog.h"

#include <vector>

namespace {

// One page of the table, where the position in kPages decides the page number. The title is kept
// apart from the items because it is drawn through PageTitle in gold, while the items carry their
// own places. kPageCount fixes the array's size: an extra entry without raising it does not
// compile, but raising it without adding an entry leaves a last page with a null title and no
// items.
struct Page {
    const char* title;
    // Painted in the order listed, so an item that overlaps an earlier one covers it. A vector
    // lets the pages differ in length: page 2 has 6 items and page 9 has 16. Text is not wrapped
    // here, so every printed line is an item with its own y. Lines of one paragraph stand 21 apart
    // (206, 227, 248, 269 on page 1), and a larger step, such as 386 to 422 on page 2, opens a new
    // paragraph.
    std::vector<PageItem> items;
};

// The spaces that open some lines indent their paragraphs.
const Page kPages[RulesDialog::kPageCount] = {
    // page 1
    {"1. The Goal of the Game",
     {
         {PageItem::kPicture, 158, 156, "data\\helpframe\\1_scroll.bmp"},
         {PageItem::kText, 404, 206, "To complete each level"},
         {PageItem::kText, 404, 227, "you will have to gather"},
         {PageItem::kText, 404, 248, "a predetermined number"},
         {PageItem::kText, 404, 269, "of magical components."},
         {PageItem::kText, 157, 370, "            The numbers of components left yet to be"},
         {PageItem::kText, 157, 391, "collected will be displayed during game-play on"},
         {PageItem::kText, 157, 412, "the goal scroll in the upper left corner of"},
         {PageItem::kText, 157, 433, "the screen."},
     }},
    // page 2
    {"2. Collapsing Chains",
     {
         {PageItem::kPicture, 164, 152, "data\\helpframe\\2_board.bmp"},
         {PageItem::kPicture, 408, 137, "data\\helpframe\\2_mouse.bmp"},
         {PageItem::kText, 154, 365, "     You collect components by linking them into"},
         {PageItem::kText, 154, 386, "chains of three or more items of the same kind."},
         {PageItem::kText, 154, 422, "     Longer chains will not only help you reach the"},
         {PageItem::kText, 154, 443, "goal faster but also will grant bigger rewards."},
     }},
    // page 3
    {"3. The Potion Meter",
     {
         {PageItem::kPicture, 160, 88, "data\\helpframe\\3_meter.bmp"},
         {PageItem::kText, 222, 147, "     During the game you must watch the level"},
         {PageItem::kText, 222, 168, "of the potion, indicated by the magic vial"},
         {PageItem::kText, 222, 189, "to the right in the game screen."},
         {PageItem::kText, 222, 243, "     With the beginning of each level the vial"},
         {PageItem::kText, 222, 264, "will be half-full, then its level will"},
         {PageItem::kText, 222, 285, "drop while you play."},
         {PageItem::kText, 222, 337, "     But don't worry, collapsing chains will"},
         {PageItem::kText, 222, 358, "make it rise.  However, if the potion runs"},
         {PageItem::kText, 222, 379, "out before you manage to collect all the"},
         {PageItem::kText, 222, 400, "necessary components, you will have to"},
         {PageItem::kText, 222, 421, "restart the level."},
     }},
    // page 4
    {"4. \"Done!\" components",
     {
         {PageItem::kPicture, 169, 127, "data\\helpframe\\4_scroll.bmp"},
         {PageItem::kPicture, 588, 256, "data\\helpframe\\4_meter.bmp"},
         {PageItem::kText, 382, 172, "When you complete the"},
         {PageItem::kText, 382, 193, "gathering of a component,"},
         {PageItem::kText, 382, 214, "it will turn \"Done!\" in"},
         {PageItem::kText, 382, 235, "the goal scroll."},
         {PageItem::kText, 163, 317, "     Every time this happens, both the rates"},
         {PageItem::kText, 163, 338, "of potion drop and rise will accelerate."},
         {PageItem::kText, 163, 359, "This will make the potion level more"},
         {PageItem::kText, 163, 380, "challenging to balance!"},
         {PageItem::kText, 163, 421, "    When all components turn \"Done!\","},
         {PageItem::kText, 163, 442, "you will advance to the next level."},
     }},
    // page 5
    {"5. Magic Points",
     {
         {PageItem::kPicture, 154, 130, "data\\helpframe\\5_board.bmp"},
         {PageItem::kPicture, 519, 338, "data\\helpframe\\5_ball.bmp"},
         {PageItem::kText, 343, 134, "At the beginning of each level"},
         {PageItem::kText, 343, 155, "all tiles on the board are blue,"},
         {PageItem::kText, 343, 176, "because they are filled with"},
         {PageItem::kText, 343, 197, "magic."},
         {PageItem::kText, 343, 229, "Every time you collapse a chain,"},
         {PageItem::kText, 343, 250, "the magic, of the underlying"},
         {PageItem::kText, 343, 271, "blue tiles will be freed,"},
         {PageItem::kText, 343, 292, "leaving them brown. "},
         {PageItem::kText, 156, 337, "For each freed blue tile, you will"},
         {PageItem::kText, 156, 358, "get one Magic Point stored in your"},
         {PageItem::kText, 156, 379, "Magic Pool."},
         {PageItem::kText, 156, 414, "Magic Points will advance with you"},
         {PageItem::kText, 156, 435, "so you don't have to use them all on"},
         {PageItem::kText, 156, 456, "one level."},
     }},
    // page 6
    {"6. Spells and Spell Book",
     {
         {PageItem::kPicture, 152, 195, "data\\helpframe\\6_book.bmp"},
         {PageItem::kText, 159, 131, "     If you have enough Magic Points and need an"},
         {PageItem::kText, 159, 152, "advantage, you can cast a spell from the spell"},
         {PageItem::kText, 159, 173, "book."},
         {PageItem::kText, 403, 231, "There are two spells at"},
         {PageItem::kText, 403, 252, "your disposal: "},
         {PageItem::kPicture, 416, 281, "data\\helpframe\\swapspell.bmp"},
         {PageItem::kText, 159, 359, "     To use the swap spell, select it from the "},
         {PageItem::kText, 159, 380, "spell book and then click on the items on the"},
         {PageItem::kText, 159, 401, "board you wish to swap, one after the other."},
         {PageItem::kText, 159, 431, "     The second spell simply  reshuffles all items"},
         {PageItem::kText, 159, 452, "on the board."},
     }},
    // page 7
    {"7. Hints",
     {
         {PageItem::kPicture, 477, 162, "data\\helpframe\\7_board.bmp"},
         {PageItem::kPicture, 160, 237, "data\\helpframe\\7_vuvazev.bmp"},
         {PageItem::kText, 161, 141, "     During the game, Vuvazev -"},
         {PageItem::kText, 161, 162, "your helper imp  will sometimes"},
         {PageItem::kText, 161, 183, "give you tips and hints, so keep"},
         {PageItem::kText, 161, 204, "an eye on him."},
         {PageItem::kText, 341, 318, "Additionally, if you can't  find"},
         {PageItem::kText, 341, 339, " a chain to collapse for some"},
         {PageItem::kText, 341, 360, "  time, Vuvazev will find a match"},
         {PageItem::kText, 341, 381, "    and briefly highlight it "},
         {PageItem::kText, 341, 402, "       for you. "},
     }},
    // page 8
    {"8. Rewards",
     {
         {PageItem::kPicture, 207, 301, "data\\helpframe\\8_features_up.bmp"},
         {PageItem::kPicture, 284, 397, "data\\helpframe\\8_features_down.bmp"},
         {PageItem::kText, 163, 142, "     There are many rewards waiting for you to"},
         {PageItem::kText, 163, 163, "discover during the game. As your skill"},
         {PageItem::kText, 163, 184, "progresses you will be promoted to  new ranks,"},
         {PageItem::kText, 163, 205, "until you become the ultimate Master of Magic!"},
         {PageItem::kText, 168, 259, "Some of the rewards that you will find include:"},
         {PageItem::kGreyText, 183, 347, "Purify Power"},
         {PageItem::kGreyText, 349, 347, "Freeze Power"},
         {PageItem::kGreyText, 511, 347, "Boost Power"},
         {PageItem::kGreyText, 235, 437, "Bonus Treasure"},
         {PageItem::kGreyText, 443, 437, "Magic Orb"},
     }},
    // page 9
    {"9. Challenges",
     {
         {PageItem::kPicture, 260, 184, "data\\helpframe\\9_1.bmp"},
         {PageItem::kPicture, 494, 184, "data\\helpframe\\9_2.bmp"},
         {PageItem::kPicture, 267, 276, "data\\helpframe\\9_3.bmp"},
         {PageItem::kPicture, 494, 265, "data\\helpframe\\9_4.bmp"},
         {PageItem::kPicture, 270, 408, "data\\helpframe\\9_5.bmp"},
         {PageItem::kPicture, 495, 398, "data\\helpframe\\9_6.bmp"},
         {PageItem::kText, 169, 131, "    But there are not only rewards, during your"},
         {PageItem::kText, 169, 152, "journey you will face many challenges such as:"},
         {PageItem::kText, 169, 363, "     More challenges await on higher difficulty "},
         {PageItem::kText, 169, 384, "levels, including:"},
         {PageItem::kGreyText, 220, 243, "Wooden Shield"},
         {PageItem::kGreyText, 461, 243, "Metal Shield"},
         {PageItem::kGreyText, 224, 320, "Mean Critter"},
         {PageItem::kGreyText, 464, 320, "Frozen Tile"},
         {PageItem::kGreyText, 237, 457, "Power Star"},
         {PageItem::kGreyText, 475, 457, "Ice Tower"},
     }},
};

}  // namespace

// The table contains vectors and is therefore filled during the program's start-up, so a dialog
// must not be created from another file's static initialisation, where the pages could still be
// empty.
RulesDialog::RulesDialog(Application* application, int x, int y)
    : PagedDialog(application, x, y, "Rules", kPageCount) {
    // Called in this body and not in the base constructor, because by now the object counts as a
    // RulesDialog and the virtual call inside Start finds the DrawPage below. A class derived from
    // this one would still get this DrawPage for page 1.
    Start();
}

// Adds the page's content to whatever the image holds and clears nothing; ChangePage refills the
// interior before calling it. The pictures are loaded again each time a page is shown, so turning
// back to a page reads its files once more.
void RulesDialog::DrawPage(int number) {
    // The base stays within 1..kPageCount, so this guards other callers: 0 would read before the
    // table and 10 past its end. Such a number paints nothing at all, not even a title.
    if (number < 1 || number > kPageCount) return;
    // Pages count from 1 and the table from 0: page 1 is kPages[0] and page 9 is kPages[8].
    const Page& page = kPages[number - 1];
    PageTitle(page.title);
    // The null is the bullet picture. No page in the table has a kBullet item, so it is not used;
    // adding one means loading a bullet picture and passing it here.
    for (const PageItem& item : page.items) DrawItem(item, nullptr);
}
