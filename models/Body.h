#pragma once
#include "core/CVector2.h"

class MD2Model;
class GlobalTime;
class Terrain;
class Frustum;

// One animated character on the terrain: two MD2 models (character and weapon) sharing
// frame numbers, played in named loops at one key frame per 125 ms.
class Body {
public:
    struct AnimationLoopData {
        char _name[256];
        int _firstFrame;
        int _lastFrame;
    };

    static constexpr int kNumLoops = 20;
    static AnimationLoopData _animationLoop[kNumLoops];
    static int _animsLoaded;

    MD2Model* _bodyModel;
    MD2Model* _weaponModel;
    GlobalTime* _time;
    Terrain* _terrain;
    Frustum* _frustum;
    CVector2 _position;  // x is world x, y is world z
    float _height;
    float _heading;
    float _animTime;
    int _loop;
    int _loopChanged;
    int _frame;
    int _nextFrame;
    int _loopCount;
    int _useFrustum;

    Body(MD2Model* bodyModel, MD2Model* weaponModel, GlobalTime* time, Terrain* terrain);

    void SetAnimationLoopData(int loop, const char* name, int firstFrame, int lastFrame);
    void SetMD2AnimationLoops();
    void SetAnimationLoop(int loop);
    bool RunTo(const CVector2& target);
    void Animate();
    void Render() const;
    void AnimateAndRender();
    void AnimateBackwardsAndRender();

    // Whether the frustum test lets Render draw the body.
    bool InsideFrustum() const;

private:
    void StepKeyFrame();
    float InterpolationFactor() const;
    void DrawModels(float t) const;
};
