#include "gui/dialogs/duo_cursor_info_dialog.h"

#include "gui/widgets/button.h"
#include "platform/art/bitmap_font.h"
#include "platform/audio/sound_bank.h"
#include "shell/application.h"

namespace {
constexpr int kOkId = 0;

struct Line {
    int y;
    bool grey;
    const char* text;
};
constexpr Line kLines[] = {
    {199, false, "DuoCursor^ is a cool feature that allows you to"},
    {213, false, "play a human vs. human game with two USB mice!"},
    {249, false, "It requires you to run Quillora on Windows XP"},
    {260, false, "(or later) and use a USB mouse as your input device."},
    {284, false, "Just before running the game plug the second mouse"},
    {300, false, "in a free USB port on your computer and start enjoying"},
    {316, false, "the new face of multiplayer competition with your friend!"},
    {354, true, "If you have any problems just contact the customer"},
    {370, true, "support on the site where you bought the game."},
};
}  // namespace

DuoCursorInfoDialog::DuoCursorInfoDialog(Application* application, int x, int y)
    : Dialog(4, 8, x, y, application->display, application->font, "DuoCursor^ info",
             application->cursor, -1) {
    app = application;
    PlayDefaultSound(kFadeSound);
    Surface* into = image->GetSurface();
    for (const Line& line : kLines) {
        const BitmapFont* with = line.grey ? GreyFont() : font;
        if (with) with->DrawCentered(into, line.y, line.text);
    }
    AddWidget(new Button(1, "OK", 0, 0, this, AnchorCentreX | AnchorBottom, kOkId, false, nullptr));
}

void DuoCursorInfoDialog::OnNotify(int code, int id) {
    if (code == NotifyClicked && id == kOkId) {
        PlayDefaultSound(kFadeSound);
        closeRequest = 1;
    }
}
