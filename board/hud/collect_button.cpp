#include "board/hud/collect_button.h"

CollectButton::CollectButton(PlayScreen* owner) {
    this->owner = owner;
}

void CollectButton::Update(float dt) {
    if (state != CollectActivating && state != CollectDeactivating) return;
    timer += dt;
    if (timer < 0.1f) return;
    state = state == CollectActivating ? CollectActive : CollectInactive;
    dirty = 1;
}

bool CollectButton::HandleInput(const InputEvent&) {
    return false;
}

void CollectButton::Activate() {
    if (state != CollectInactive) return;
    state = CollectActivating;
    timer = 0;
    dirty = 1;
}

void CollectButton::Deactivate() {
    if (state != CollectActive) return;
    state = CollectDeactivating;
    timer = 0;
    dirty = 1;
}

void CollectButton::Toggle() {
    if (state == CollectActive)
        Deactivate();
    else if (state == CollectInactive)
        Activate();
}
