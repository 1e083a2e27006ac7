#pragma once
#include <SDL_opengl.h>

#include "core/StandIn.h"

// The best this OpenGL can do for the game's own picture: the game's frame is drawn once as
// usual while its commands are compiled into display lists (Mesa keeps their vertices in
// static buffers of its own), then the same lists are played back from the state the frame
// began in. The commands are the same; what the playback leaves out is the game's whole
// submission (its rules, immediate mode, array uploads). The lists are cut where the game
// flushes, and the playback flushes there too.
//
// The pictures are the game's but for its GL_QUADS: a list draws them indexed, which llvmpipe
// cuts along the other diagonal than the quads the game sends from arrays (unless they are
// clipped), so a blended sprite can come out a level or a few apart on a few pixels.
//
// Installed over the level's seams while its frames are stepped (it listens to the frame's
// stage marks); Replay after each stepped frame draws that frame again and swaps.
class ReferenceRenderer : public StandIn {
public:
    enum { kLists = 2 };  // before and after the flush that follows the terrain and the sky
    GLuint _lists;        // kLists names
    int _recording;       // the list being compiled, -1 outside a frame
    bool _recorded;       // a whole frame is in the lists, its start state pushed

    ReferenceRenderer();
    ~ReferenceRenderer();

    void Mark(int stage) override;
    // The last stepped frame drawn again from its lists, ending in the buffer swap. Leaves
    // the state the frame left, for the next frame to begin in. False without a whole frame.
    bool Replay();

private:
    void PushFrameStart();
    void PopFrameStart();

    ReferenceRenderer(const ReferenceRenderer&);
    ReferenceRenderer& operator=(const ReferenceRenderer&);
};
