/*
 * Runs a button that passes between inactive and active through a timed transition. Activate and
 * Deactivate record what is wanted, Update ends the transition, and Draw repaints the owner's back
 * image only after a state change. Clicks are passed to the owner.
 */
#include "board/hud/collect_button.h"

#include "board/hud/hud_drawing.h"
#include "board/play_screen.h"
#include "platform/display/events.h"
#include "platform/input/mouse_position.h"

CollectButton::CollectButton(PlayScreen* owner) {
    this->owner = owner;
    transitionImage = LoadHudImage("data//gamescreen//col_but_trans.bmp");
    activeImage = LoadHudImage("data//gamescreen//col_but_act.bmp");
}

void CollectButton::Start(int32_t transition) {
    state = transition;
    timer = 0;
    dirty = 1;
}

void CollectButton::Activate() {
    // Kept even in mid-transition, when nothing starts here; Update acts on it once the transition
    // ends.
    wantActive = 1;
    if (state == CollectInactive) Start(CollectActivating);
}

void CollectButton::Deactivate() {
    wantActive = 0;
    if (state == CollectActive) Start(CollectDeactivating);
}

void CollectButton::Toggle() {
    if (state == CollectActive)
        Deactivate();
    else if (state == CollectInactive)
        Activate();
}

void CollectButton::Update(float dt) {
    if (state != CollectActivating && state != CollectDeactivating) return;
    timer += dt;
    if (timer <= kTransitionSeconds) return;
    // Relies on each transition state being numbered two above the resting state it leads to.
    state -= 2;
    dirty = 1;
    // A call that came during the transition.
    if (state == CollectActive && !wantActive) Start(CollectDeactivating);
    if (state == CollectInactive && wantActive) Start(CollectActivating);
}

void CollectButton::Draw() {
    if (!dirty) return;
    dirty = 0;
    Surface* back = SurfaceOf(owner->backImage);
    // The first draw saves the background as the inactive look, so no button art may be there yet.
    if (!inactiveImage) {
        inactiveImage.reset(Image::CreateBlank(kW, kH, false));
        CopyArea(back, kX, kY, kW, kH, SurfaceOf(inactiveImage), 0, 0);
    }
    const Image* look = state == CollectInactive ? inactiveImage.get()
                        : state == CollectActive ? activeImage.get()
                                                 : transitionImage.get();
    CopyArea(SurfaceOf(look), 0, 0, kW, kH, back, kX, kY);
    owner->AddDirtyRect(kX, kY, kW, kH);
}

bool CollectButton::HandleInput(const InputEvent& event) {
    // The hit area is a triangle: at mouseX 600, mouseY must lie between 153 and 171, both
    // excluded.
    if (event.kind == EventMouseButtonDown && event.button.button == 1 && mouseX < 715 &&
        mouseY > 153 && mouseY < mouseX - 429)
        owner->OnCollectButton();
    return false;
}
