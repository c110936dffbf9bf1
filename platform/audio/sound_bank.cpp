/*
 * Keeps the loaded effects in a doubly linked list, newest first, and hands out integer ids for
 * them. Load adds a reference to the entry with the same path or puts a new one at the head; the
 * other calls look the id up through Find. The list has no lock.
 */
#include "platform/audio/sound_bank.h"

SoundBank::SoundBank() {
    defaultSounds[kClickSound] = Load("data\\sounds\\click.ogg");
    defaultSounds[kFadeSound] = Load("data\\sounds\\fade.ogg");
    defaultSounds[kTickSound] = Load("data\\sounds\\tick.ogg");
    defaultSounds[kErrorSound] = Load("data\\sounds\\error.ogg");
}

SoundBank::~SoundBank() {
    // Drops only the bank's own references; entries that callers still hold are freed by the loop
    // below.
    for (SoundId id : defaultSounds) Release(id);
    while (head) {
        SoundBankEntry* entry = head;
        head = entry->next;
        delete entry;
    }
}

SoundBankEntry* SoundBank::Find(SoundId id) const {
    if (id == 0) return nullptr;
    for (SoundBankEntry* entry = head; entry; entry = entry->next) {
        if (entry->id == id) return entry;
    }
    return nullptr;
}

SoundId SoundBank::Load(std::string_view path) {
    for (SoundBankEntry* entry = head; entry; entry = entry->next) {
        if (entry->name == path) {
            ++entry->refCount;
            return entry->id;
        }
    }
    auto* entry = new SoundBankEntry;
    // Ids count up from 1 and are not reused after a Release, so a stale id does not reach another
    // effect.
    entry->id = ++lastId;
    entry->refCount = 1;
    entry->name = std::string(path);
    entry->pool = std::make_unique<SoundPool>();
    // The result is ignored: after a failure the entry stays with an empty pool, and later loads
    // of the path share it without trying the file again.
    entry->pool->Load(path, kVoicesPerSound);
    entry->next = head;
    if (head) head->prev = entry;
    head = entry;
    return entry->id;
}

void SoundBank::Release(SoundId id) {
    SoundBankEntry* entry = Find(id);
    // Two Loads of one path need two Releases: 2 to 1 returns here, 1 to 0 goes on to unlink.
    if (!entry || --entry->refCount > 0) return;
    if (entry->prev) entry->prev->next = entry->next;
    if (entry->next) entry->next->prev = entry->prev;
    if (head == entry) head = entry->next;
    delete entry;
}

void SoundBank::Play(SoundId id) {
    if (SoundBankEntry* entry = Find(id)) entry->pool->Play();
}

bool SoundBank::IsPlaying(SoundId id) const {
    SoundBankEntry* entry = Find(id);
    return entry && entry->pool->IsPlaying();
}

void SoundBank::ApplyVolume() {
    for (SoundBankEntry* entry = head; entry; entry = entry->next) entry->pool->ApplyVolume();
}
