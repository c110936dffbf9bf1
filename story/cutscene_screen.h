#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/art/image.h"
#include "shell/screen.h"
#include "story/cutscene_actor.h"
#include "story/karaoke_text.h"

struct FadingOverlay;
struct Surface;

// Adds the band image to every column of the target once, from row y: the image is laid at
// x = 0, w, 2w, ... so that a band wider than one column does not add up.
void AddColourBand(Surface* target, Surface* band, int y);

// One illustrated song between stages: a framed, grainy picture area, three pictures that
// fade in one after another, two bobbing notes and the lyric band. It ends by itself after
// 50.2 seconds, or earlier by the skip button or Escape; the journey map follows.
class CutsceneScreen : public Screen {
  public:
    // The skip button's hot area (exclusive bounds).
    static constexpr int kSkipLeft = 615, kSkipTop = 546, kSkipRight = 792, kSkipBottom = 587;

    // type 0 the intro, 1 to 5 after stages 1 to 5, 6 the outro.
    CutsceneScreen(Application* app, int type);
    ~CutsceneScreen() override;

    void Render() override;
    void Update(float dt) override;
    bool HandleInput(const InputEvent& event) override;
    void Present() override;
    void RedrawAll() override;

    void AddPicture(float startSeconds, const char* path, int x, int y, float fadeSeconds);
    void AddBobbingDecoration(float startSeconds, const char* path, int x, int y, float fadeSeconds,
                              float frequency, float amplitude, const char* alphaPath);

    struct ActorNode {
        float startSeconds = 0;
        std::unique_ptr<CutsceneActor> actor;
    };

    uint8_t firstUpdate = 1;
    float clock = -1;
    float duration = 50.2f;
    int32_t lastMouseX = 0;
    int32_t lastMouseY = 0;
    int32_t cutsceneType = 0;
    std::unique_ptr<Image> borderTop;
    std::unique_ptr<Image> borderBottom;
    FadingOverlay* skipButton = nullptr;  // owned
    // Newest first: the decorations, added first, are drawn last, on top.
    std::vector<ActorNode> actors;
    KaraokeText karaoke;

  private:
    bool Started(const ActorNode& node) const { return node.startSeconds <= clock; }
    void DrawEveryActor();
    // Fades out and hands over to the journey map; the screen is gone on return.
    void Leave();
    void LoadLyrics();
    void PaintBackground();
};
