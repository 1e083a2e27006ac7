#include "tools/bench/ReferenceRenderer.h"

#include "core/StageMark.h"

ReferenceRenderer::ReferenceRenderer() : _lists(glGenLists(kLists)), _recording(-1), _recorded(false)
{
}

ReferenceRenderer::~ReferenceRenderer()
{
    if (_recording >= 0) {
        glEndList();
    }
    // The frame's start state is still pushed: put back the state the frame left.
    if (_recorded) {
        PopFrameStart();
        for (int i = 0; i < kLists; ++i)
            glCallList(_lists + i);
    }
    glDeleteLists(_lists, kLists);
}

// Everything the frame's commands can change, matrices included: client state and buffer
// bindings are not compiled into lists, and the playback leaves them alone.
void ReferenceRenderer::PushFrameStart()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    static const GLenum kStacks[3] = {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE};
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    for (GLenum stack : kStacks) {
        glMatrixMode(stack);
        glPushMatrix();
    }
    glMatrixMode((GLenum)mode);
}

void ReferenceRenderer::PopFrameStart()
{
    static const GLenum kStacks[3] = {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE};
    for (GLenum stack : kStacks) {
        glMatrixMode(stack);
        glPopMatrix();
    }
    glPopAttrib();
}

void ReferenceRenderer::Mark(int stage)
{
    if (stage == StageMark::kSetUp && _recording < 0) {
        if (_recorded) {
            // The last frame was not played back: its start state goes, the state it left stays.
            PopFrameStart();
            for (int i = 0; i < kLists; ++i)
                glCallList(_lists + i);
        }
        PushFrameStart();
        _recorded = false;
        _recording = 0;
        glNewList(_lists, GL_COMPILE_AND_EXECUTE);
    } else if (stage == StageMark::kEnemies && _recording == 0) {
        // The game flushed just before this mark; a flush is not compiled.
        glEndList();
        _recording = 1;
        glNewList(_lists + 1, GL_COMPILE_AND_EXECUTE);
    } else if (stage == StageMark::kSwap && _recording == 1) {
        glEndList();
        _recording = -1;
        _recorded = true;
    }
    StandIn::Mark(stage);
}

bool ReferenceRenderer::Replay()
{
    if (!_recorded)
        return false;
    PopFrameStart();
    _recorded = false;
    glCallList(_lists);
    glFlush();
    glCallList(_lists + 1);
    _below->Swap();
    return true;
}
