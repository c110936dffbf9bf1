/*
 * Turns a message id into lines of bubble text and draws them on a surface. DrawHelperMessage runs
 * the whole path: it finds the row in a constant table, writes the current numbers into a copy of
 * its lines, then hands those lines to DrawMessageLines, which centres each one and takes its
 * height from a layout table. The table itself is never changed, so the one piece of state here is
 * orbCanHelp, which decides between two rows that share an id. The find, format and layout steps
 * can also be called on their own, and they neither read nor change that flag.
 */
#include "board/imp/helper_message_catalogue.h"

#include <cstdio>

// Read by DrawHelperMessage each time it looks up a row, whatever the id, but it affects the
// result only for id 23, the one id with two rows. It starts at 0, so until something sets it, id
// 23 gives the row about casting a spell.
uint8_t orbCanHelp = 0;

namespace {

// clang-format off
constexpr HelperMessage kCatalogue[] = {
    {0, 3, false, {"Wow! That was fun!", "We make a great team!", "We got all diamonds!"}},
    {1, 3, false, {"Not bad, but if we", "only had some more time", "we would get them all!"}},
    {2, 3, false, {"Those pesky ghosts", "got us! We will do", "better next time!"}},
    {3, 3, false, {"Don't worry Master!", "I'm sure you will", "do better next time!"}},
    {4, 3, false, {"This level was very", "tricky! But you are not", "going to give up! Are you?"}},
    {5, 3, false, {"Oh My! How unfortunate", "But don't you lose", "hope ! try again!"}},
    {6, 4, false, {"Superb Match Master !!", "You did great in this", "round ! Let's see", "what's next !"}},
    {7, 4, false, {"That was awesome !", "You are getting", "better ! Let's go", "and see what's next !"}},
    {8, 4, false, {"HURRAY !", "You are getting", "better and better!", "Nicely done !"}},
    {9, 2, false, {"My master is", "a noble person now!"}},
    {10, 2, false, {"Vuvazev is proud", "of his master! Bravo!"}},
    {11, 1, false, {"Way to go master!"}},
    {12, 2, false, {"You are a true", "scholar now!"}},
    {13, 2, false, {"Promotion? Already?", "Good job!"}},
    {14, 2, false, {"You are smarter than", "the Druid Queen herself!"}},
    {15, 2, false, {"The magic is strong", "with you!!"}},
    {16, 3, false, {"Your powers are", "growing Master !", "Great job !"}},
    {17, 2, false, {"Your magic is growing ", "stronger master!"}},
    {18, 3, false, {"My Master is wise to", "learn more magic !", "Magic very helpful!"}},
    {19, 2, false, {"What a remarkable", "discovery!"}},
    {20, 2, false, {"Now I will have the", "chance to get some fun!"}},
    {21, 2, false, {"More magic for my", "master! Use it wisely!"}},
    {22, 3, false, {"The Pixies are wise", "to support my", "good master!"}},
    {23, 4, false, {"There are no more", "moves on the board!", "But you still have a", "Magic Orb, Master !"}, HelperMessageFill::kOrbVariant},
    {23, 4, false, {"There are no more", "moves on the board!", "Use your magic master!", "Cast a spell!"}, HelperMessageFill::kSpellVariant},
    {24, 2, false, {"Great!", "%d done, %d to go!"}, HelperMessageFill::kGoalCounts},
    {25, 4, false, {"You're doing great", "master! You have", "gathered more than 75%", "of the components."}},
    {26, 4, false, {"Truly your skills are", "unmatched! You have", "gathered all the", "magic from the board!"}},
    {27, 1, false, {"Good job with that one!"}},
    {28, 1, false, {"Good match!"}},
    {29, 1, false, {"How clever of you!"}},
    {30, 2, false, {"That was good.", "But we need more!"}},
    {31, 2, false, {"That's a funny", "little chain!"}},
    {32, 2, false, {"You're chaining so fast! ", "Makes my head spin!"}},
    {33, 1, false, {"How did you find it?"}},
    {34, 1, false, {"Nice one!"}},
    {35, 1, false, {"The Pixies will be glad!"}},
    {36, 1, false, {"I liked that one!"}},
    {37, 1, false, {"This match was crazy!"}},
    {38, 1, false, {"Superb match!"}},
    {39, 1, false, {"That was one long chain!"}},
    {40, 3, false, {"An outstanding", "selection of components", "Master!"}},
    {41, 2, false, {"Amazing!", "How do you do it?"}},
    {42, 2, false, {"Wow!", "That was awesome!"}},
    {43, 2, false, {"I really can't", "believe you did it!"}},
    {44, 2, false, {"I'm sure the Pixies", "will reward you well!"}},
    {45, 1, false, {"That tickles!"}},
    {46, 1, false, {"It's magic!"}},
    {47, 2, false, {"Master, why do", "you treat me this way?"}},
    {48, 2, false, {"Who touched me?", "Was it a Pixie?"}},
    {49, 2, false, {"But who are those", "Pixies, anyway?"}},
    {50, 1, false, {"Ever seen a Pixie?"}},
    {51, 1, false, {"I like broccoli so much!"}},
    {52, 1, false, {"Am I cute, or what?"}},
    {53, 2, false, {"Stop poking me!", "The potion is running out!"}},
    {54, 1, false, {"I'll be back!"}},
    {55, 3, false, {"The magic is strong", "with you. But you", "are not a Magi yet!"}},
    {56, 1, false, {"Scotty, Beam me up!"}},
    {57, 1, false, {"Live long and prosper."}},
    {58, 1, false, {"I beg your pardon?"}},
    {59, 3, false, {"There is only one thing", "better than this game", "- Peking duck!"}},
    {60, 2, false, {"Did you know that my", "stepmother is a Pixie?"}},
    {61, 2, false, {"Don't collapse me", "with the components!"}},
    {62, 2, false, {"Yes, the weather", "is quite nice!"}},
    {63, 1, false, {"Haven't we met before? "}},
    {64, 2, false, {"I see you through the", "screen. You look great!"}},
    {65, 1, false, {"Yes, yes... I know."}},
    {66, 2, false, {"Why do you like", "to match so much?"}},
    {67, 2, false, {"Do I really belong", "in a Zoo?"}},
    {68, 1, false, {"Watch out it's a trick!"}},
    {69, 1, false, {"Shakka Zooma!"}},
    {70, 1, false, {"Mission imp-possible!"}},
    {71, 4, false, {"This is the goal scroll.", "You are about", "%d percent", "done on this level!"}, HelperMessageFill::kPercentDone},
    {72, 3, false, {"This is your magic pool.", "Currently you have", "%d magic points."}, HelperMessageFill::kMagicPoints},
    {73, 4, false, {"This spell lets you swap", "two items on the board.", "", "Keyboard shortcut: S"}},
    {74, 4, false, {"This spell reshuffles", "the components on", "the board.", "Keyboard shortcut: R"}},
    {75, 3, false, {"This is the potion meter.", " Try to rise its level", "as high as you can!"}},
    {76, 3, false, {"Vuvazev was not good", "at math! That's", "a big number!"}},
    {77, 3, false, {"If you see my blue eyes", "there, you can", "collapse a chain!"}},
    {78, 4, true, {"Hello, I am Vuvazev", "your helper imp.", "Would you like me to", "show you how to play?"}},
    {79, 4, true, {"To win each level", "you must collect all ", "required components as", "shown on the scroll."}},
    {80, 4, true, {"Search for chains of", "three or more neighboring", "components on the board", "Let me show you..."}},
    {81, 4, true, {"You collect them by", "collapsing chains of", "3 or more of the same", "kind. Let me show you..."}},
    {82, 4, false, {"look, I'm Moving the", "mouse over the first", "element of a chain I", "wish to collapse..."}},
    {83, 4, false, {"Now I select it by", "pressing and holding the", "left mouse button. Just", "like that..."}},
    {84, 4, false, {"Then I drag the mouse", "over the elements", "I wish to include in the", "chain."}},
    {85, 3, false, {"To collapse it, I", "simply release the", "mouse button."}},
    {86, 4, true, {"The components I", "collapsed were added to", "the goal scroll and new", "items slid to the board."}},
    {87, 3, true, {"Would you like to me", "to show you again how to", "collapse chains?"}},
    {88, 4, true, {"Notice that the tiles", "under the chain", "changed from blue to", "brown."}},
    {89, 4, true, {"For every blue tile", "under the chain you", "get one magic point", "to your magic pool."}},
    {90, 3, true, {"Your Magic Points will", "Be saved when you go", "To the next level."}},
    {91, 4, true, {"When you have enough", "magic points you can use", "the Reshuffle and Swap", "component spells."}},
    {92, 4, true, {"There are two spells", "at your disposal. The", "Swap spell swaps two", "items on the board."}},
    {93, 3, true, {"The Reshuffle spell", "randomly moves all items", "into new positions."}},
    {94, 4, true, {"With each move the blue", "potion will rise but with", "time it will also drop.", "Don't let it run out..."}},
    {95, 4, true, {"Potion level will drop", "with time. You must reach", "the goal before it runs", "out, or you will lose."}},
    {96, 4, true, {"But don't worry, with", "each collapsed chain", "the level of potion", "will rise."}},
    {97, 4, true, {"Great! That concludes", "the tutorial. You can", "always read the rules if", "you have any doubts."}},
    {98, 3, true, {"The Goal of each level", "is to collect all of the", "required components."}},
    {99, 4, true, {"Hurray! You completed", "your first component, so", "now you need Only 4", "more to win this level!"}},
    {100, 4, true, {"But there is a trick!", "With each \"Done!\" item the", "level of potion will drop", "and rise more rapidly!"}},
    {101, 4, true, {"Wow! You earned your", "first bonus treasure for", "collapsing a chain of", "six or more items."}},
    {102, 4, true, {"You can use it as a ", "substitute for any other", "component, plus it will ", "give you extra score!"}},
    {103, 4, true, {"Oh! A wooden shield slid ", "onto the board. Once it is ", "there, it cannot be moved ", "and will block your way!"}},
    {104, 4, true, {"To get rid of it collapse ", "a chain adjacent to the ", "shield. Try to destroy it ", "before more arrive!"}},
    {105, 4, true, {"Look! The Pixies have", "granted you with your", "first special power. ", "It is the Boost!"}},
    {106, 4, true, {"To use, just collapse ", "it, and it will double ", "your score, potion and", "items gained!"}},
    {107, 4, true, {"But be quick! Special", "powers are unstable and", "will disperse after you", "make three moves!"}},
    {108, 4, true, {"No! This item is frozen.", "Before you can collect it ", "you must first unfreeze ", "it with a collapse!"}},
    {109, 4, true, {"Again you must hurry,", "because frozen items", "will soon affect their", "neighbors!"}},
    {110, 4, true, {"This is the powerful", "Magic Orb. It is very rare.", "You can use it to collect", "all items of one kind!"}},
    {111, 3, true, {"To use it, simply", "collapse it with one of ", "the adjacent items."}},
    {112, 4, true, {"This special power is", "called purify. Using it", "clears the board from ", "shields and frozen items."}},
    {113, 4, true, {"Metal Shields are", "similar to the wooden", "ones, but they are", "twice as tough!"}},
    {114, 4, true, {"Till now you've been", "playing with five items.", "From now on there will", "be six of them. Watch Out!"}},
    {115, 4, true, {"Look! A Magical Critter", "got onto the board! It is ", "very hungry and it will", "eat anything on its way!"}},
    {116, 3, true, {"Welcome master to the", "second difficulty level!", "New challenges await!"}},
    {117, 4, true, {"From now on, in every", "chain you collapse", "there must be exactly ", "one Power Star!"}},
    {118, 3, true, {"Ice Towers are the", "ultimate challenge for", "a master wizard."}},
    {119, 4, true, {"When two towers are", "in one row, they perish,", "but the items between", "them become frozen!"}},
    {120, 4, true, {"You've made it to the", "bonus round! I need your ", "help to collect all the", "diamonds from the maze."}},
    {121, 4, true, {"You will guide me with", "your mouse but keep me", "away from the monsters", "wandering in the maze."}},
    {122, 4, true, {"If you manage to", "collect all diamonds", "before the sand runs out", "you will get a big bonus!"}},
    {123, 4, true, {"This time frost powers", "are on our side! Use this", "Time Freeze special power", "to delay the potion drop!"}},
    {124, 4, true, {"The longer the chain", "with time freeze, the", "longer its effect will", "last! Go for it!"}},
    {125, 4, true, {"But you don't have to use ", "it now. Magic Orbs will ", "travel with us to the ", "next level, if not used."}},
    {200, 1, false, {"Beam me down, Merlin!"}},
    {201, 4, false, {"Oh no ! No more moves", "and no magic to cast a", "spell !! But don't worry", "Master ! Don't lose hope !"}},
    {2666, 4, false, {"This is great !", "You have uncovered a", "secret feature !", "Way to go Master!"}},
    {6661, 4, false, {"Boost Power", "When collected,", "every component in your", "move counts as two!"}},
    {6662, 4, false, {"Freeze Power", "When used in a move,", "holds the potion timer", "drop for a while"}},
    {6663, 4, false, {"Purify Power", "When used in a move,", "damages all obstacles", "on the board"}},
    {6664, 4, false, {"Bonus Treasure", "can substitute any", "other component and it", "gives additional score"}},
    {6665, 4, false, {"Wooden Shield", "this obstacle can be", "removed by making a", "move next to it"}},
    {6666, 4, false, {"Metal Shield", "this obstacle can be", "damaged by making a", "move next to it"}},
    {6667, 4, false, {"The Critter", "is a funny frog that", "jumps over the board", "eating components..."}},
    {6668, 4, false, {"Frozen Tile", "hides a component that", "should be unfrozen", "with a move"}},
    {6669, 4, false, {"The Magic Orb", "match it with any", "\tcomponent to collect", "all items of same kind"}},
    {6670, 4, false, {"Power Star", "In each move, you", "must include exactly", "one of them in a chain"}},
    {6671, 4, false, {"Ice Tower", "is an obstacle that", "can freeze your board", "in an instant!"}},
};
// clang-format on

// Where each line is drawn: [button room][line count - 1][line].
constexpr int kLineY[2][4][4] = {
    {{525}, {515, 535}, {506, 526, 546}, {494, 514, 534, 554}},
    {{514}, {504, 524}, {500, 520, 540}, {486, 506, 526, 546}},
};

}  // namespace

// The span points straight at the constant table, so it stays valid for the whole run and nothing
// needs freeing. Both rows of id 23 are in it, so a caller that walks the span meets that id twice
// and must look at fill to tell them apart.
std::span<const HelperMessage> HelperMessageCatalogue() {
    return kCatalogue;
}

// Scans the table from the top and returns the first row that fits. The ids can't serve as array
// indexes: they run from 0 to 125 with 23 taking two rows, then jump to 200, 201, 2666 and 6661
// onwards. The two "no message" ids, 126 and 666, have no row, so they end in null like an unknown
// id. The pointer leads into the constant table and stays valid.
const HelperMessage* FindHelperMessage(int id, bool orbVariant) {
    for (const HelperMessage& m : kCatalogue) {
        if (m.id != id) continue;
        // These two tests let exactly one of the rows with id 23 through. With orbVariant true the
        // first test passes the orb row, which is returned; with false the orb row is skipped and
        // the scan goes on to the spell row below it. For rows with another fill neither test
        // applies, so orbVariant makes no difference to them.
        if (m.fill == HelperMessageFill::kOrbVariant && !orbVariant) continue;
        if (m.fill == HelperMessageFill::kSpellVariant && orbVariant) continue;
        return &m;
    }
    return nullptr;
}

// Builds the lines as separate strings and leaves the row alone. The result has four entries
// whatever the line count, and those past lineCount stay empty strings, so a caller may read all
// four. The fill kind decides which single line is replaced; the others are copied as they stand
// in the table.
std::array<std::string, 4> FormatHelperMessage(const HelperMessage& message,
                                               const HelperMessageNumbers& numbers) {
    std::array<std::string, 4> out;
    // The second bound keeps i inside both four-entry arrays should a row ever give a larger
    // lineCount.
    for (int i = 0; i < message.lineCount && i < 4; ++i) {
        // A null entry becomes an empty string here, because building a std::string from a null
        // pointer is undefined.
        const char* line = message.lines[i] ? message.lines[i] : "";
        // The buffer lives for one pass of the loop. When line is pointed at it, the text has to
        // be copied into out before the pass ends, which the assignment at the bottom does.
        char buffer[128];
        switch (message.fill) {
            case HelperMessageFill::kGoalCounts:
                // Index 1 is the second line of the goal row. The whole line is replaced, and the
                // format used is the literal here, not the text in the table, so a change of
                // wording must be made in both places. With done 3 and notDone 5 the bubble reads
                // "Great!" and then "3 done, 5 to go!".
                if (i == 1) {
                    std::snprintf(buffer, sizeof buffer, "%d done, %d to go!", numbers.done,
                                  numbers.notDone);
                    line = buffer;
                }
                break;
            case HelperMessageFill::kPercentDone:
                // The number belongs to the third line, so moving it to another line of the row
                // means changing this index too. A percentDone of 40 gives "40 percent", and the
                // fourth line, "done on this level!", finishes the sentence.
                if (i == 2) {
                    std::snprintf(buffer, sizeof buffer, "%d percent", numbers.percentDone);
                    line = buffer;
                }
                break;
            case HelperMessageFill::kMagicPoints:
                // Again the third line: magicPoints 250 gives "250 magic points.". The sentence
                // before it, on the second line, is copied unchanged.
                if (i == 2) {
                    std::snprintf(buffer, sizeof buffer, "%d magic points.", numbers.magicPoints);
                    line = buffer;
                }
                break;
            // Plain rows and both variants of id 23 keep their text as written. It never goes
            // through snprintf, so a percent sign in such a row, as in "gathered more than 75%" of
            // id 25, is an ordinary character and must not be doubled.
            default:
                break;
        }
        // Copies the characters, so the result depends neither on the local buffer nor on the
        // caller's row.
        out[i] = line;
    }
    return out;
}

// Looks the height up by button room, then line count, then line. The second of three lines sits
// at 520 with room for a button and at 526 without. Lines of one message are 20 apart, and a
// message with fewer lines starts lower, which keeps the block roughly centred. The layout table
// has zeros in its unused places; the range check stops an index from reaching them and returns 0
// itself for a bad count or index.
int HelperLineY(int lineCount, bool buttonRoom, int index) {
    if (lineCount < 1 || lineCount > 4 || index < 0 || index >= lineCount) return 0;
    return kLineY[buttonRoom ? 1 : 0][lineCount - 1][index];
}

int HelperLineX(const BitmapFont& font, const char* line) {
    return kBubbleTextCentreX - font.CondensedTextWidth(line) / 2;
}

// Takes plain C strings, so it can draw text that isn't in the catalogue. The array must hold at
// least lineCount entries, and the strings need to live only for the length of the call.
void DrawMessageLines(const BitmapFont* font, Surface* target, int lineCount, bool buttonRoom,
                      const char* const lines[4]) {
    // A missing font or target, or a line count outside 1 to 4, draws nothing and reports nothing.
    // Past this point each index given to HelperLineY is in range, so its 0 for bad input doesn't
    // turn up as a real height.
    if (!font || !target || lineCount < 1 || lineCount > 4) return;
    for (int i = 0; i < lineCount; ++i) {
        // An empty line still takes up its row. Id 73 has an empty third line, so its fourth stays
        // at 554 and a gap shows at 534.
        const char* line = lines[i] ? lines[i] : "";
        font->DrawTextCondensed(line, target, HelperLineX(*font, line),
                                HelperLineY(lineCount, buttonRoom, i));
    }
}

// The return value tells whether the id has a row, not whether pixels were written: with a null
// font or target a known id still gives true. The numbers are used only by the rows that carry
// them, so for other ids a default HelperMessageNumbers is enough.
bool DrawHelperMessage(const BitmapFont* font, Surface* target, int id,
                       const HelperMessageNumbers& numbers) {
    const HelperMessage* message = FindHelperMessage(id, orbCanHelp != 0);
    if (!message) return false;
    // Only picking the orb row uses up the flag; drawing a different message leaves it set for a
    // later id 23. It is cleared as soon as the row is chosen, so drawing id 23 again without
    // setting the flag anew gives the spell row.
    if (message->fill == HelperMessageFill::kOrbVariant) orbCanHelp = 0;
    const std::array<std::string, 4> text = FormatHelperMessage(*message, numbers);
    // These pointers lead into the strings of text, so text must stay alive and unchanged until
    // the draw call returns. All four are valid even for a one-line message, as the unused strings
    // are empty.
    const char* lines[4] = {text[0].c_str(), text[1].c_str(), text[2].c_str(), text[3].c_str()};
    // The line count and button room come from the row, not from the formatted text, so filling in
    // a number never moves a line up or down.
    DrawMessageLines(font, target, message->lineCount, message->buttonRoom, lines);
    return true;
}
