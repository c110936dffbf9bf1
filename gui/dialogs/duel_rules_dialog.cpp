/*
 * Keeps the duel rules as a table of placed texts, bullets and one picture, and draws the page
 * asked for from it. PagedDialog is given the title and the page count and runs the dialog; this
 * class adds the content and the DrawPage override. The wording and layout can be changed in the
 * table alone, as the drawing code has no knowledge of a particular page.
 */
#include "gui/dialogs/duel_rules_dialog.h"

#include <memory>
#include <vector>

#include "platform/art/half_size_image.h"

namespace {

// Items are drawn in the order of the vector, so where two overlap the later one lies on top.
struct Page {
    const char* title;
    std::vector<PageItem> items;
};

// The index is the page number minus one. A bullet has no text of its own, hence the nullptr; it
// is tied to its paragraph only by its y, as with 230 for both the bullet and the first line
// beside it. A paragraph that is moved needs its bullet moved too.
const Page kPages[DuelRulesDialog::kPageCount] = {
    // page 1
    {"1. General Duel Rules",
     {
         {PageItem::kCentredText, 0, 152, "On the duel setup screen you can select the"},
         {PageItem::kCentredText, 0, 170, "options for the duel to come."},
         {PageItem::kBullet, 158, 230, nullptr},
         {PageItem::kBullet, 158, 303, nullptr},
         {PageItem::kBullet, 158, 402, nullptr},
         {PageItem::kText, 177, 230, "In the Duel mode Players take turns. Before"},
         {PageItem::kText, 177, 247, "making a move, each player can cast one spell."},
         {PageItem::kText, 177, 303, "The Duel ends either when one of the players"},
         {PageItem::kText, 177, 321, "gathers all of his requirements or when there"},
         {PageItem::kText, 177, 337, "are no more moves on the board and no one can"},
         {PageItem::kText, 177, 354, "cast a spell."},
         {PageItem::kText, 177, 402, "The player with the most score wins the duel"},
         {PageItem::kText, 177, 419, "The details about scoring are explained on the"},
         {PageItem::kText, 177, 435, "next rules page."},
     }},
    // page 2
    {"2. Scoring in the Duel",
     {
         {PageItem::kText, 177, 143, "When you select a cluster you will instantly"},
         {PageItem::kText, 177, 159, "see how much score you will get for it, like"},
         {PageItem::kText, 177, 174, "shown below."},
         {PageItem::kPicture, 361, 194, "data\\addframes\\duelhelp.bmp"},
         {PageItem::kBullet, 158, 142, nullptr},
         {PageItem::kBullet, 158, 298, nullptr},
         {PageItem::kBullet, 158, 359, nullptr},
         {PageItem::kBullet, 158, 416, nullptr},
         {PageItem::kText, 177, 296, "For each 'Done' component  you will receive a"},
         {PageItem::kText, 177, 313, "50 point bonus."},
         {PageItem::kText, 177, 359, "For each Magic Point you will receive a 2 point"},
         {PageItem::kText, 177, 376, "bonus."},
         {PageItem::kText, 177, 417, "The total score that decides who won the duel"},
         {PageItem::kText, 177, 431, "is a sum of the chain score, the Magic Point"},
         {PageItem::kText, 177, 445, "bonus and the 'Done' component bonus."},
     }},
};

}  // namespace

DuelRulesDialog::DuelRulesDialog(Application* application, int x, int y)
    : PagedDialog(application, x, y, "Duel Rules", kPageCount) {
    // Called from this body because virtual calls made while the PagedDialog constructor runs
    // would not yet reach the DrawPage of this class.
    Start();
}

void DuelRulesDialog::DrawPage(int number) {
    // Pages count from 1: page 2 reads kPages[1], while 0 and 3 draw nothing instead of reading
    // outside the table.
    if (number < 1 || number > kPageCount) return;
    const Page& page = kPages[number - 1];
    PageTitle(page.title);
    // Loaded anew for each page drawn and freed on return; DrawItem only borrows it.
    std::unique_ptr<Image> bullet(
        LoadHalfSizeImage("data\\duel\\dot_w.bmp", "data\\duel\\dot_a.bmp"));
    for (const PageItem& item : page.items) DrawItem(item, bullet.get());
}
