/*
 * Steps through a grid of equal frames on one sheet and draws the current one. Construction cuts
 * the sheet into rectangles and resets the playback state; Play or PlayRange then starts it,
 * Update turns time into steps, and Advance decides between the next frame, a new loop and a stop.
 * The sheet and frame list are held through shared pointers, so copies use the same art while each
 * keeps its own playback state.
 */
#include "platform/art/sprite_animation.h"

#include <algorithm>
#include <cstring>

SpriteAnimation::SpriteAnimation(int frameCount, std::string_view path, int frameW, int frameH,
                                 const char* alphaPath)
    : frameW(frameW), frameH(frameH), frameCount(frameCount), ownsImage(1) {
    image.reset(Image::LoadWithAlpha(path, alphaPath));
    BuildFrames();
    Reset();
}

std::unique_ptr<SpriteAnimation> SpriteAnimation::FromImage(int frameCount, Image* image,
                                                            int frameW, int frameH) {
    std::unique_ptr<SpriteAnimation> animation(new SpriteAnimation);
    animation->frameW = frameW;
    animation->frameH = frameH;
    animation->frameCount = frameCount;
    // Borrowed: the holder's deleter leaves the image alone.
    animation->image = std::shared_ptr<Image>(image, [](Image*) {});
    animation->BuildFrames();
    animation->Reset();
    return animation;
}

// The copy shares the deleter along with the image: if the other animation only borrows its sheet,
// the caller must keep that image alive for the copy too. Loops and delay are not taken over, so
// call Play or PlayRange to start it.
std::unique_ptr<SpriteAnimation> SpriteAnimation::CopyFrom(const SpriteAnimation& other) {
    std::unique_ptr<SpriteAnimation> copy(new SpriteAnimation);
    copy->frames = other.frames;
    copy->frameW = other.frameW;
    copy->frameH = other.frameH;
    copy->frameCount = other.frameCount;
    copy->columns = other.columns;
    copy->image = other.image;
    copy->ownsImage = 0;
    copy->Reset();
    return copy;
}

void SpriteAnimation::BuildFrames() {
    const Surface* sheet = GetImage();
    // A 256 pixel wide sheet with 64 x 64 frames has 4 columns, so frame 5 lies in column 1, row
    // 1, at (64, 64). Without a usable column the list stays empty and CurrentFrame returns null.
    columns = sheet && frameW > 0 ? sheet->w / frameW : 0;
    auto list = std::make_shared<std::vector<Rect>>();
    if (columns > 0 && frameH > 0 && frameCount > 0) {
        list->reserve(size_t(frameCount));
        for (int i = 0; i < frameCount; ++i) {
            Rect r;
            r.x = int16_t((i % columns) * frameW);
            r.y = int16_t((i / columns) * frameH);
            r.w = uint16_t(frameW);
            r.h = uint16_t(frameH);
            list->push_back(r);
        }
    }
    frames = std::move(list);
}

void SpriteAnimation::Reset() {
    stopped = 1;
    current = 0;
    start = 0;
    end = frameCount;
    loopCounter = 1;
    holdLast = 0;
    elapsed = 0;
}

// Leaves current, start, end, loopCounter and holdLast alone, so a Play after PlayRange keeps to
// that range and its hold.
void SpriteAnimation::Play(float loops, float frameDelay) {
    stopped = 0;
    this->loops = loops;
    this->frameDelay = frameDelay;
    elapsed = 0;
}

void SpriteAnimation::PlayRange(int startFrame, float loops, float frameDelay, int endFrame) {
    // A range outside the sheet would show frames that do not exist.
    const int last = std::max(frameCount, 1);
    // With 8 frames, a request for 10 to 20 becomes 7 to 8, which is the last frame alone.
    // Clamping the start first leaves room for an end above it, and last is at least 1, so both
    // clamps have ordered bounds even with no frames.
    startFrame = std::clamp(startFrame, 0, last - 1);
    endFrame = std::clamp(endFrame, startFrame + 1, last);
    stopped = 0;
    current = start = startFrame;
    end = endFrame;
    this->loops = loops;
    this->frameDelay = frameDelay;
    elapsed = 0;
    holdLast = 1;
}

void SpriteAnimation::Update(float dt) {
    if (stopped) return;
    elapsed += dt;
    if (elapsed >= frameDelay) {
        // Time beyond the delay is dropped, not carried over: a delay of 0.1 and a dt of 0.25 give
        // one step.
        elapsed = 0;
        Advance();
    }
}

void SpriteAnimation::Advance() {
    if (frameCount <= 0) return;
    const int next = current + 1;
    const bool atEnd = next == frameCount || next == end;
    // loopCounter counts the pass in progress, from 1. With loops = 2 the first end wraps and
    // makes it 2, and the second end stops. A loops of 0 never stops.
    if (atEnd && loops != 0 && loopCounter >= loops) {
        current = holdLast ? end - 1 : 0;
        stopped = 1;
        loopCounter = 1;
    } else if (atEnd) {
        current = start;
        loopCounter += 1;
    } else {
        current = next;
    }
}

// The index is checked here because the fields are public and the list may be empty while the
// animation still counts frames.
const Rect* SpriteAnimation::CurrentFrame() const {
    if (!frames || current < 0 || size_t(current) >= frames->size()) return nullptr;
    return &(*frames)[size_t(current)];
}

void SpriteAnimation::Draw(Surface* target, int x, int y) {
    Surface* sheet = GetImage();
    const Rect* frame = CurrentFrame();
    if (!sheet || !frame || !target) return;
    Rect where;
    where.x = int16_t(x);
    where.y = int16_t(y);
    where.w = 0;
    where.h = 0;
    // A copy, so the frame list shared with other animations is not handed to the blit.
    Rect source = *frame;
    BlitSurface(sheet, &source, target, &where);
}

void SpriteAnimation::DrawHalfAlpha(Surface* target, int x, int y) {
    Surface* sheet = GetImage();
    const Rect* frame = CurrentFrame();
    if (!sheet || !frame || !target || !target->pixels || !sheet->pixels) return;
    if (sheet->format->bytesPerPixel != 4 || target->format->bytesPerPixel != 4) return;

    // The part of the frame that lies on the sheet.
    int srcX = frame->x;
    int srcY = frame->y;
    int w = std::min<int>(frameW, sheet->w - srcX);
    int h = std::min<int>(frameH, sheet->h - srcY);
    // The target's last column and row stay untouched, as on the 800 x 600 screen.
    if (x < 0) {
        srcX -= x;
        w += x;
        x = 0;
    }
    // On an 800 wide target, x = 780 leaves 19 columns, 780 to 798.
    if (x + w > target->w - 1) w = target->w - 1 - x;
    if (y < 0) {
        srcY -= y;
        h += y;
        y = 0;
    }
    if (y + h > target->h - 1) h = target->h - 1 - y;
    if (w <= 0 || h <= 0) return;

    const bool hasAlpha = sheet->format->aMask == 0xff000000u;
    for (int row = 0; row < h; ++row) {
        const uint8_t* s = static_cast<const uint8_t*>(sheet->pixels) +
                           size_t(srcY + row) * sheet->pitch + size_t(srcX) * 4;
        uint8_t* d =
            static_cast<uint8_t*>(target->pixels) + size_t(y + row) * target->pitch + size_t(x) * 4;
        for (int col = 0; col < w; ++col, s += 4, d += 4) {
            // Full alpha gives a weight of 127, as does a sheet without an alpha channel. A target
            // value of 200 under a source value of 100 then becomes 100 + 49 = 149. The target's
            // fourth byte is left as it was.
            const int weight = (hasAlpha ? s[3] : 255) / 2;
            for (int c = 0; c < 3; ++c) {
                d[c] = uint8_t(d[c] * (255 - weight) / 256 + ((s[c] * weight) >> 8));
            }
        }
    }
}
