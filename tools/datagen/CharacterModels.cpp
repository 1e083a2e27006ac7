// The two enemy characters: a robot trooper and an alien stalker, each with its weapon. Both are
// built from rigid parts on one jointed skeleton and posed frame by frame through the standard
// 198-frame animation table.
#include <algorithm>
#include <cstdio>
#include <cmath>
#include <string>
#include <vector>

#include "datagen/DataGroup.h"
#include "datagen/MD2Writer.h"
#include "datagen/MeshBuilder.h"
#include "datagen/SkinCanvas.h"
#include "datagen/Skeleton.h"

namespace {

// The values index the rotation vector from LocalRotations and the bones of MakeSkeleton, so their
// order must match the order of the AddBone calls there. Swapping two names would bend the wrong
// limb without any error.
enum BoneId {
    PELVIS, CHEST, HEAD, R_UPPER, R_FORE, R_HAND, L_UPPER, L_FORE, L_HAND,
    R_THIGH, R_SHIN, R_FOOT, L_THIGH, L_SHIN, L_FOOT, TAIL1, TAIL2, BONE_COUNT
};

// Height of the floor in model space. Pose198 sets the lowest body vertex of a frame here, plus
// any lift, and scales about this height so that the soles stay put.
const double kGround = -30.0;

// Both ends are inclusive: "stand" runs from 0 to 39 and so has 39 - 0 + 1 = 40 frames.
struct LoopRange {
    const char* _name;
    int _first, _last;
    bool _ends;   // a death: plays once and stays on its last frame
};

// Pose198 appends frames in table order and takes just the length of a range from its ends, so the
// entries must follow one another without gaps. LoopPose picks its branch by name; a name it does
// not know gets the plain neutral stance.
const LoopRange kLoops[] = {
    {"stand", 0, 39, false},    {"run", 40, 45, false},      {"attack", 46, 53, false},
    {"pain1", 54, 57, false},   {"pain2", 58, 61, false},    {"pain3", 62, 65, false},
    {"jump", 66, 71, false},    {"flip", 72, 83, false},     {"salute", 84, 94, false},
    {"taunt", 95, 111, false},  {"wave", 112, 122, false},   {"point", 123, 134, false},
    {"crstnd", 135, 153, false}, {"crwalk", 154, 159, false}, {"crattak", 160, 168, false},
    {"crpain", 169, 172, false}, {"crdeath", 173, 177, true}, {"death1", 178, 183, true},
    {"death2", 184, 189, true},  {"death3", 190, 197, true},
};
const int kLoopCount = sizeof(kLoops) / sizeof(kLoops[0]);

// Joint angles in degrees. Positive fwd swings the arm forward, positive out lifts it away from
// the body on either side, and positive elbow folds the forearm forward and up.
struct Arm {
    double fwd, out, twist, elbow, wrist;
};
// Degrees again. Positive fwd swings the thigh forward, positive knee folds the shin back, and out
// spreads the leg sideways.
struct Leg {
    double fwd, out, knee, ankle;
};

// Angles are offsets from the straight rest pose of MakeSkeleton, where arms and legs hang down.
// Positive pitch leans forward, negative leans back.
struct Pose {
    Point3 shift;                       // x, y moves; z lifts above the ground
    double bodyPitch = 0, bodyRoll = 0, bodyYaw = 0;
    double spinePitch = 0, spineYaw = 0, spineRoll = 0;
    double headPitch = 0, headYaw = 0, headRoll = 0;
    Arm arm[2] = {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};  // 0 right, 1 left
    Leg leg[2] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    double tailYaw = 0, tailPitch = 0;
    // When false, the body keeps its own place and the feet move under it, as running and flying
    // through the air need.
    bool anchorFeet = true;             // keep the feet under the origin
    // This and 'salute' are blend weights from 0 to 1 that Pose198 passes on to Reach; at 0 the
    // search is skipped.
    double support = 0;                 // left hand reaches for the weapon's fore end
    double salute = 0;                  // right hand reaches for the brow
};

// Proportions and manner of one character.
struct Build {
    // Z values are absolute heights in the rest pose, Y values are distances from the middle, and
    // the rest are lengths. The builders fill this struct by position, so a new or moved member
    // must be matched in both of their lists.
    double ankleZ, kneeZ, hipZ, hipY, waistZ, shoulderZ, shoulderY, upperArm, foreArm, handLen, neckZ;
    bool tail;
    // stance
    double hunch, headUp, hipBend, kneeBend, ankleBend, legOut;
    // Arm positions for carrying the weapon and for firing it; Aim blends from the first pair to
    // the second.
    Arm readyR, readyL, aimR, aimL;
    double aimTurn;
};

// A single swell: 0 at both ends and 1 in the middle. A pain loop of 4 frames has p = 0, 0.25,
// 0.5, 0.75 and so gets 0, 0.71, 1, 0.71, and the following frame 0 joins on smoothly.
double Bell(double p) { return std::sin(M_PI * p); }
// Whole numbers of cycles make the last frame of a loop run on into the first.
double Wave(double p, double cycles) { return std::sin(2.0 * M_PI * cycles * p); }
// Smooth step with flat ends. The clamp matters to callers: they pass values below 0 to delay a
// movement and above 1 to hold it once it is complete.
double Ease(double x)
{
    x = std::max(0.0, std::min(1.0, x));
    return x * x * (3 - 2 * x);
}
// 0 at the start, up to 1 by 'rise', held, back to 0 at the end of the loop
double Gesture(double p, double rise = 0.3)
{
    // The product of a rise and a mirrored fall. With rise 0.3, p = 0.15 gives Ease(0.5) = 0.5,
    // and p from 0.3 to 0.7 gives 1. A rise above 0.5 would never reach the full 1, and it must
    // not be zero.
    return Ease(p / rise) * Ease((1.0 - p) / rise);
}
// Linear blend of each angle: t = 0 gives a, t = 1 gives b. t is not clamped, so callers keep it
// within 0 to 1.
Arm Mix(const Arm& a, const Arm& b, double t)
{
    return {a.fwd + (b.fwd - a.fwd) * t, a.out + (b.out - a.out) * t, a.twist + (b.twist - a.twist) * t,
            a.elbow + (b.elbow - a.elbow) * t, a.wrist + (b.wrist - a.wrist) * t};
}

// The character's relaxed stance, with both hands ready and both legs alike. LoopPose starts each
// frame from a fresh copy, so its branches add to these angles and nothing carries over between
// frames.
Pose Neutral(const Build& b)
{
    Pose p;
    p.spinePitch = b.hunch;
    p.headPitch = b.headUp;
    p.arm[0] = b.readyR;
    p.arm[1] = b.readyL;
    for (int s = 0; s < 2; ++s)
        p.leg[s] = {b.hipBend, b.legOut, b.kneeBend, b.ankleBend};
    return p;
}

// Adds the bend to whatever the legs already do, so it can be combined with other movement. The
// pelvis is not lowered here: folded legs raise the feet, and Pose198 then drops the whole figure
// until its lowest point meets the floor.
void Crouch(Pose& p, const Build& b, double amount)
{
    for (int s = 0; s < 2; ++s) {
        p.leg[s].fwd += 75 * amount;
        p.leg[s].knee += 105 * amount;
        p.leg[s].ankle -= 32 * amount;
        p.leg[s].out += 6 * amount;
    }
    // The back leans forward for balance, and the head tips back by nearly as much to keep the
    // face looking ahead.
    p.spinePitch += 12 * amount;
    p.headPitch -= 10 * amount;
}

// 'amount' blends the arms into the firing position; 'recoil' is added afterwards and is not
// scaled by it.
void Aim(Pose& p, const Build& b, double amount, double recoil)
{
    p.arm[0] = Mix(p.arm[0], b.aimR, amount);
    p.arm[1] = Mix(p.arm[1], b.aimL, amount);
    p.spineYaw += b.aimTurn * amount;
    // The head takes back 80% of the chest's turn, so the face stays close to the line of fire.
    // With an aimTurn of 18 the chest turns 18 degrees and the head is left turned by 3.6.
    p.headYaw -= b.aimTurn * 0.8 * amount;
    p.arm[0].fwd -= 14 * recoil;
    p.arm[0].elbow += 18 * recoil;
    p.arm[1].fwd -= 10 * recoil;
    p.arm[1].elbow += 12 * recoil;
    p.spinePitch -= 7 * recoil;
    p.headPitch -= 5 * recoil;
}

// The pose of frame i of loop 'loop' (n frames).
Pose LoopPose(int loop, int i, int n, const Build& b)
{
    const LoopRange& range = kLoops[loop];
    // A repeating loop divides by n, so that frame n would equal frame 0 and is not stored twice.
    // A death divides by n - 1 to reach p = 1 on its last frame: its 6 frames give 0, 0.2 and so
    // on up to 1. That needs at least two frames.
    double p = range._ends ? double(i) / (n - 1) : double(i) / n;
    Pose q = Neutral(b);
    std::string name = range._name;
    if (name == "stand") {
        q.spinePitch += 2.5 * Wave(p, 2);            // two breaths per loop
        q.arm[0].elbow += 3 * Wave(p, 2);
        q.arm[1].elbow += 3 * Wave(p, 2);
        q.headYaw += 22 * Wave(p, 1);                // looks around
        q.headPitch += 4 * Wave(p, 1.0) * Wave(p, 2.0);
        q.bodyRoll += 2.5 * Wave(p, 1);              // weight from foot to foot
        // The two factors add up to 1, so one knee bends as the other straightens. At p = 0.25 the
        // right knee has 4 extra degrees and the left has none.
        q.leg[0].knee += 4 * (0.5 + 0.5 * Wave(p, 1));
        q.leg[1].knee += 4 * (0.5 - 0.5 * Wave(p, 1));
        q.tailYaw = 20 * Wave(p, 1);
        // Full weight for the whole loop: the weapon arm sways with the breathing, and the left
        // hand is solved afresh each frame to stay on the weapon.
        q.support = 1.0;
    } else if (name == "run") {
        // Pinning the middle of the feet would push the body to and fro as the legs swing.
        q.anchorFeet = false;
        q.spinePitch += 10;
        q.bodyPitch += 8;
        for (int s = 0; s < 2; ++s) {
            // The left leg runs half a cycle after the right.
            double ph = p + (s == 0 ? 0.0 : 0.5);
            double swing = std::sin(2 * M_PI * ph);
            // The rate of change of 'swing': positive while the leg travels forward, which is when
            // the knee must fold to lift the foot. The knee gains 80 degrees at ph = 0, 18 at full
            // forward reach (ph = 0.25) and 28 at full backward reach (ph = 0.75).
            double forward = std::cos(2 * M_PI * ph);
            q.leg[s].fwd += 42 * swing;
            q.leg[s].knee += 18 + 62 * std::max(0.0, forward) + 10 * std::max(0.0, -swing);
            q.leg[s].ankle += 18 * swing;
        }
        q.arm[0].fwd += 10 * std::sin(2 * M_PI * (p + 0.5));
        q.arm[1].fwd += 35 * std::sin(2 * M_PI * (p + 0.5)) + 10;
        q.arm[1].elbow += 30;
        q.spineYaw += 9 * std::sin(2 * M_PI * p);
        q.tailYaw = 25 * std::sin(2 * M_PI * p);
        q.tailPitch = 20;
    } else if (name == "attack" || name == "crattak") {
        if (name == "crattak")
            Crouch(q, b, 0.85);
        // Recoil by frame: the shot falls on the first frame and has died away by the fifth.
        // "attack" has 8 frames and "crattak" 9, which use up the table; the min keeps a longer
        // loop inside it.
        const double kick[] = {1.0, 0.55, 0.2, 0.05, 0, 0, 0, 0, 0};
        Aim(q, b, 1.0, kick[std::min(i, 8)]);
        q.support = 1.0;
        q.tailYaw = 10 * Wave(p, 1);
    } else if (name == "pain1") {
        // Bell starts from 0, so the flinch grows out of the normal stance and returns to it.
        double k = Bell(p);
        q.bodyPitch -= 10 * k;
        q.spinePitch -= 14 * k;
        q.headPitch -= 25 * k;
        q.arm[1].out += 35 * k;
        q.arm[1].elbow += 20 * k;
        q.arm[0].fwd -= 15 * k;
        q.leg[0].knee += 12 * k;
        q.tailPitch = 25 * k;
    } else if (name == "pain2") {
        double k = Bell(p);
        q.spineYaw += 28 * k;
        q.spineRoll += 14 * k;
        q.headRoll -= 20 * k;
        q.headYaw += 15 * k;
        q.bodyRoll += 6 * k;
        q.arm[1].fwd += 40 * k;
        q.arm[1].elbow += 50 * k;
        q.leg[1].knee += 15 * k;
        q.tailYaw = -30 * k;
    } else if (name == "pain3") {
        double k = Bell(p);
        q.spinePitch += 32 * k;
        q.headPitch += 18 * k;
        // A negative 'out' brings the left arm across the body, with the elbow well folded, as if
        // holding the belly.
        q.arm[1] = Mix(q.arm[1], {35, -25, 0, 105, 0}, k);
        q.arm[0].elbow += 20 * k;
        for (int s = 0; s < 2; ++s) {
            q.leg[s].fwd += 22 * k;
            q.leg[s].knee += 35 * k;
            q.leg[s].ankle -= 10 * k;
        }
    } else if (name == "crpain") {
        Crouch(q, b, 0.85);
        double k = Bell(p);
        q.spinePitch -= 16 * k;
        q.headPitch -= 22 * k;
        q.spineYaw += 15 * k;
        q.arm[1].out += 30 * k;
        q.arm[0].fwd -= 12 * k;
    } else if (name == "jump") {
        // These three tables have one entry for each of the 6 frames, read without a bounds check.
        // A longer "jump" range in kLoops needs longer tables here.
        const double crouch[] = {0.55, 0.05, 0.0, 0.1, 0.65, 0.3};
        const double lift[] = {0, 9, 15, 10, 0, 0};
        const double tuck[] = {0, 0.35, 0.75, 0.45, 0, 0};
        Crouch(q, b, crouch[i] * 0.6);
        for (int s = 0; s < 2; ++s) {
            q.leg[s].fwd += 55 * tuck[i];
            q.leg[s].knee += 85 * tuck[i];
        }
        // 15 is the highest entry of 'lift', so the quotient runs from 0 to 1 and the arms are
        // fully raised at the top of the jump.
        q.arm[1].fwd += 70 * lift[i] / 15;
        q.arm[1].out += 20 * lift[i] / 15;
        q.arm[0].fwd += 20 * lift[i] / 15;
        // The lift applies to the lowest point of the posed body. With the legs tucked, that point
        // is held at this height and the body rides lower over it than with straight legs.
        q.shift.z = lift[i];
        q.anchorFeet = false;
        q.tailPitch = -20 * lift[i] / 15;
    } else if (name == "flip") {
        // Frames 1 to 10 are in the air: frame 1 gives 0 and frame 10 gives 1. Frames 0 and 11 are
        // the take-off and landing crouches.
        double air = std::max(0.0, std::min(1.0, (i - 1) / 9.0));
        bool flying = i >= 1 && i <= 10;
        double tuck = flying ? Bell(air) : 0.0;
        if (i == 0 || i == 11) Crouch(q, b, 0.5);
        if (i == 10) Crouch(q, b, 0.35);
        for (int s = 0; s < 2; ++s) {
            q.leg[s].fwd += 100 * tuck;
            q.leg[s].knee += 115 * tuck;
        }
        q.spinePitch += 25 * tuck;
        q.arm[1] = Mix(q.arm[1], {70, 10, 0, 90, 0}, tuck);
        q.arm[0] = Mix(q.arm[0], {55, 5, 0, 80, 0}, tuck);
        // One full forward turn in nine steps of 40 degrees. Frame 10 has turned 360 degrees and
        // so is upright again, which lets frame 11 go back to 0 without a jump.
        q.bodyPitch += flying ? 360.0 * air : 0.0;
        q.shift.z = flying ? 24 * Bell(air) : 0.0;
        q.anchorFeet = false;
    } else if (name == "salute") {
        double k = Gesture(p);
        // This mix just brings the arm near the brow. Pose198 hands it to Reach as the starting
        // point, and the search then places the palm.
        q.arm[0] = Mix(q.arm[0], {30, 70, 0, 120, 0}, k);
        q.salute = k;
        q.headPitch -= 6 * k;
        q.spinePitch -= 4 * k;
        // Scaling, not subtracting, straightens each character in proportion and never bends a
        // knee backwards: at k = 1 the trooper's 6 degrees become 1.8.
        for (int s = 0; s < 2; ++s) q.leg[s].knee *= 1.0 - 0.7 * k;   // stands to attention
        q.tailPitch = -15 * k;
    } else if (name == "taunt") {
        double k = Gesture(p, 0.2);
        // Three pulls per loop, between 0 and 1, which move the elbow between 25 and 95 degrees.
        double beckon = 0.5 + 0.5 * std::cos(2 * M_PI * 3 * p);
        for (int s = 0; s < 2; ++s)
            q.arm[s] = Mix(q.arm[s], {45, 55, s == 0 ? 40.0 : -40.0, 25 + 70 * beckon, 0}, k);
        q.spinePitch -= 14 * k;
        q.headPitch -= 15 * k;
        // One and a half cycles would reverse the head's motion abruptly where the loop starts
        // again; k has faded to 0 there and hides it.
        q.headRoll += 8 * Wave(p, 1.5) * k;
        q.shift.x = 2.5 * Wave(p, 3) * k;
        q.bodyPitch -= 6 * k;
        q.tailYaw = 35 * Wave(p, 3) * k;
    } else if (name == "wave") {
        double k = Gesture(p, 0.25);
        double side = Wave(p, 2.5);
        // The upper arm stays raised near 150 degrees while shoulder and elbow rock together; the
        // elbow moves between 10 and 60.
        q.arm[0] = Mix(q.arm[0], {10, 150 + 18 * side, 0, 35 + 25 * side, 0}, k);
        q.headRoll -= 8 * k;
        q.headYaw -= 10 * k;
        q.spineRoll += 6 * k;
        q.tailYaw = 20 * side * k;
    } else if (name == "point") {
        double k = Gesture(p, 0.35);
        q.arm[0] = Mix(q.arm[0], {88, 12, 0, 3, -5}, k);
        q.spineYaw -= 12 * k;
        q.headYaw += 8 * k;
        q.headPitch -= 5 * k;
        q.arm[1].fwd -= 10 * k;
        q.tailYaw = -15 * k;
    } else if (name == "crstnd") {
        Crouch(q, b, 0.85);
        q.spinePitch += 3 * Wave(p, 2);
        q.headYaw += 18 * Wave(p, 1);
        q.arm[0].elbow += 4 * Wave(p, 2);
        q.arm[1].elbow += 4 * Wave(p, 2);
        q.tailYaw = 15 * Wave(p, 1);
        q.support = 1.0;
    } else if (name == "crwalk") {
        // A little less deep than the 0.85 of the other crouched loops, before the stepping is
        // added on top.
        Crouch(q, b, 0.8);
        q.anchorFeet = false;
        for (int s = 0; s < 2; ++s) {
            double ph = p + (s == 0 ? 0.0 : 0.5);
            q.leg[s].fwd += 24 * std::sin(2 * M_PI * ph);
            q.leg[s].knee += 20 * std::max(0.0, std::cos(2 * M_PI * ph));
        }
        q.arm[1].fwd += 15 * std::sin(2 * M_PI * (p + 0.5));
        q.spineYaw += 6 * std::sin(2 * M_PI * p);
        q.tailYaw = 20 * std::sin(2 * M_PI * p);
        q.support = 1.0;
    } else if (name == "death1") {
        // shot in the chest: knees give, falls on the back, arms thrown out
        double fall = Ease(p * 1.25);
        // The knees give way by p = 0.4, stay bent until 0.6 and are released by the end, while
        // the fall is complete at p = 0.8. At p = 0.6, 'give' is 1 and 'fall' is about 0.84.
        double give = Ease(p * 2.5) * (1.0 - Ease((p - 0.6) * 2.5));
        for (int s = 0; s < 2; ++s) {
            // Multiplying by 1 - fall dissolves the standing pose, so that the body ends stretched
            // out however the character stood. The deaths below use the same pattern.
            q.leg[s].fwd = q.leg[s].fwd * (1 - fall) + 20 * give;
            q.leg[s].knee = q.leg[s].knee * (1 - fall) + 45 * give + 8 * fall;
            q.leg[s].ankle *= 1 - fall;
            q.leg[s].out += 8 * fall;
        }
        // The pelvis is the root bone, so this lays the whole figure on its back. No drop is
        // needed here: Pose198 sets the result down on the floor.
        q.bodyPitch -= 90 * fall;
        q.spinePitch = q.spinePitch * (1 - fall) - 8 * fall;
        q.headPitch = q.headPitch * (1 - fall) - 25 * Bell(p) + 10 * fall;
        q.arm[0] = Mix(q.arm[0], {-5, 88, 0, 0, 0}, fall);
        q.arm[1] = Mix(q.arm[1], {-15, 75, 0, 25, 0}, fall);
        // The feet are still anchored, so the body lies out behind them from this point and not
        // centred on the origin.
        q.shift.x = -6 * fall;
        q.tailPitch = -70 * fall;
    } else if (name == "death2" || name == "crdeath") {
        // folds at the waist and falls forward on the face
        double fall = Ease((p - 0.15) * 1.3);
        double fold = Ease(p * 2.0) * (1.0 - 0.6 * Ease((p - 0.5) * 2.0));
        if (name == "crdeath") {
            // At p = 0 the crouch is the full 0.85 of the crouched loops, so the death takes over
            // from them without a jump; it fades as the fall grows.
            Crouch(q, b, 0.85 * (1 - fall));
            // A crouched figure loses the fold completely and ends flat.
            fold = Ease(p * 2.0) * (1.0 - Ease((p - 0.5) * 2.0));
        }
        for (int s = 0; s < 2; ++s) {
            q.leg[s].fwd = q.leg[s].fwd * (1 - fall) + 15 * fold + 5 * fall;
            q.leg[s].knee = q.leg[s].knee * (1 - fall) + 50 * fold + 10 * fall;
            q.leg[s].ankle = q.leg[s].ankle * (1 - fall) + 30 * fall;
        }
        q.spinePitch = q.spinePitch * (1 - fall) + 30 * fold;
        q.bodyPitch += 85 * fall;
        q.headPitch = q.headPitch * (1 - fall) - 30 * fall;
        // Shoulder angles well beyond 90 degrees put the arms out past the head, in front of the
        // fallen body.
        q.arm[0] = Mix(q.arm[0], {150, 30, 0, 30, 0}, fall);
        q.arm[1] = Mix(q.arm[1], {140, 40, 0, 45, 0}, fall);
        q.shift.x = 8 * fall;
        q.tailPitch = -70 * fall;
    } else if (name == "death3") {
        // spun round by the hit, twists and drops face down
        double spin = Ease(p * 1.6);
        double fall = Ease((p - 0.25) * 1.4);
        q.bodyYaw += 110 * spin;
        q.bodyPitch += 84 * fall;
        q.bodyRoll += 22 * fall;
        q.spineYaw += 20 * Bell(p);
        q.spinePitch *= 1 - fall;
        for (int s = 0; s < 2; ++s) {
            // Left and right get different end angles here and below, so that the body lies in a
            // loose sprawl: the right knee ends at 35 degrees, the left at 10.
            q.leg[s].fwd = q.leg[s].fwd * (1 - fall) + (s == 0 ? -5 : 5) * fall;
            q.leg[s].knee = q.leg[s].knee * (1 - fall) + (s == 0 ? 35 : 10) * fall;
            q.leg[s].out += (s == 0 ? 10 : 3) * fall;
            q.leg[s].ankle = q.leg[s].ankle * (1 - fall) + 25 * fall;
        }
        q.arm[1] = Mix(q.arm[1], {-5, 85, 0, 0, 0}, fall);
        q.arm[0] = Mix(q.arm[0], {150, 35, 0, 25, 0}, fall);
        q.headPitch = q.headPitch * (1 - fall) + 10 * fall;
        q.headRoll += 20 * fall;
        q.tailYaw = 40 * fall;
        q.tailPitch = -70 * fall;
    }
    return q;
}

// Turns the named angles of a pose into one rotation per bone, relative to its parent and indexed
// by BoneId. Signs and mirroring are settled here, so the rest of the code can use the same
// positive angles for both sides. Rotations about different axes do not commute, so the order of
// the factors is part of what the angles mean.
std::vector<Rotation3> LocalRotations(const Pose& q)
{
    std::vector<Rotation3> r(BONE_COUNT);
    r[PELVIS] = Rotation3::AboutZ(q.bodyYaw) * Rotation3::AboutY(q.bodyPitch) * Rotation3::AboutX(q.bodyRoll);
    r[CHEST] = Rotation3::AboutZ(q.spineYaw) * Rotation3::AboutY(q.spinePitch) * Rotation3::AboutX(q.spineRoll);
    r[HEAD] = Rotation3::AboutZ(q.headYaw) * Rotation3::AboutY(q.headPitch) * Rotation3::AboutX(q.headRoll);
    const int upper[2] = {R_UPPER, L_UPPER}, fore[2] = {R_FORE, L_FORE}, hand[2] = {R_HAND, L_HAND};
    const int thigh[2] = {R_THIGH, L_THIGH}, shin[2] = {R_SHIN, L_SHIN}, foot[2] = {R_FOOT, L_FOOT};
    for (int s = 0; s < 2; ++s) {
        // Turns about X and Z are mirrored by this sign, so a positive 'out' leads away from the
        // body on both sides. Turns about Y need no sign because that axis runs straight across
        // the body.
        double side = s == 0 ? -1.0 : 1.0;   // the right side is -y
        const Arm& a = q.arm[s];
        r[upper[s]] = Rotation3::AboutX(side * a.out) * Rotation3::AboutY(-a.fwd) * Rotation3::AboutZ(side * a.twist);
        r[fore[s]] = Rotation3::AboutY(-a.elbow);
        r[hand[s]] = Rotation3::AboutY(-a.wrist);
        const Leg& l = q.leg[s];
        r[thigh[s]] = Rotation3::AboutX(side * l.out) * Rotation3::AboutY(-l.fwd);
        // Opposite in sign to the thigh: the hip swings the leg forward and the knee folds it
        // back.
        r[shin[s]] = Rotation3::AboutY(l.knee);
        r[foot[s]] = Rotation3::AboutY(-l.ankle);
    }
    // Filled in for both characters; the trooper has no parts on the tail bones, so there it has
    // no visible effect.
    r[TAIL1] = Rotation3::AboutZ(q.tailYaw) * Rotation3::AboutY(q.tailPitch);
    // The second joint bends on top of the first, so the tail curves instead of swinging as one
    // stiff rod.
    r[TAIL2] = Rotation3::AboutZ(q.tailYaw * 0.8) * Rotation3::AboutY(q.tailPitch * 0.5);
    return r;
}

// Joints are given as absolute positions in the rest pose, the space in which the builders also
// place their parts. The calls must follow the order of BoneId.
Skeleton MakeSkeleton(const Build& b)
{
    Skeleton s;
    s.AddBone(-1, Point3(0, 0, b.hipZ));                                       // PELVIS
    s.AddBone(PELVIS, Point3(0, 0, b.waistZ));                                 // CHEST
    s.AddBone(CHEST, Point3(0, 0, b.neckZ));                                   // HEAD
    // Right side first, three bones in a chain, which yields R_UPPER, R_FORE, R_HAND and then the
    // left ones.
    for (int side = 0; side < 2; ++side) {
        double y = side == 0 ? -b.shoulderY : b.shoulderY;
        int upper = s.AddBone(CHEST, Point3(0, y, b.shoulderZ));
        int fore = s.AddBone(upper, Point3(0, y, b.shoulderZ - b.upperArm));
        s.AddBone(fore, Point3(0, y, b.shoulderZ - b.upperArm - b.foreArm));
    }
    for (int side = 0; side < 2; ++side) {
        double y = side == 0 ? -b.hipY : b.hipY;
        int thigh = s.AddBone(PELVIS, Point3(0, y, b.hipZ));
        int shin = s.AddBone(thigh, Point3(0, y, b.kneeZ));
        s.AddBone(shin, Point3(0, y, b.ankleZ));
    }
    // BuildStalker repeats these tail positions for its meshes; move both together or the tail
    // comes apart when it bends.
    s.AddBone(PELVIS, Point3(-3, 0, b.hipZ + 1));                              // TAIL1
    s.AddBone(TAIL1, Point3(-13, 0, b.hipZ - 4));                              // TAIL2
    return s;
}

// A lathe that hangs down from 'top' along -z (limbs, torso, head).
MeshBuilder::Lathe Hanging(int bone, const Point3& top, int sides, const std::vector<MeshBuilder::Ring>& rings)
{
    MeshBuilder::Lathe l;
    l._bone = bone;
    l._origin = top;
    l._sides = sides;
    l._rings = rings;
    // Starts a four-sided shape on a diagonal, so that its flat faces, not its edges, point to the
    // front, back and sides.
    if (sides == 4) l._phase = -135.0;
    return l;
}

// ---- skins --------------------------------------------------------------------------------

typedef SkinCanvas::Rgb Rgb;

// Pixels; x1 and y1 lie just outside, so neighbouring rectangles can share a border value.
struct Rect {
    int x0, y0, x1, y1;
};

// Noise that wraps around in u across a rectangle, so the back seam of a limb does not show.
double WrapNoise(double u, double v, double scaleU, double scaleV, int octaves, int seed)
{
    // Fades between two samples taken one full width apart. At u = 0 the first sample is read at x
    // = 0, and at u = 1 the second is also read at scaleU - scaleU = 0, so both edges agree.
    double x = u * scaleU, y = v * scaleV;
    return SkinCanvas::Fbm(x, y, octaves, seed) * (1 - u) + SkinCanvas::Fbm(x - scaleU, y, octaves, seed) * u;
}

// Calls shade(u, v) for each pixel and overwrites what was there. Later rectangles therefore
// replace earlier paint, and details must be drawn after the surface they sit on.
template <typename F>
void PaintRect(SkinCanvas& c, const Rect& r, F shade)
{
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            // Sampled at pixel centres, so u and v stay strictly between 0 and 1: a rectangle 64
            // pixels wide starts at u = 0.5 / 64.
            double u = (x + 0.5 - r.x0) / (r.x1 - r.x0), v = (y + 0.5 - r.y0) / (r.y1 - r.y0);
            c.At(x, y) = shade(u, v);
        }
}

Rgb Clamp(const Rgb& c)
{
    return Rgb(std::max(0.0, std::min(1.0, c.x)), std::max(0.0, std::min(1.0, c.y)), std::max(0.0, std::min(1.0, c.z)));
}

// Armour plates: grain, plate seams with rivets, worn edges and grime towards the bottom.
void PaintArmour(SkinCanvas& c, const Rect& r, const Rgb& base, int seed, int seamsU, int seamsV, const Rgb& stripe,
                 double stripeV)
{
    // The size in pixels feeds the noise scales and seam distances, so grain and line width look
    // the same on large and small rectangles.
    double w = r.x1 - r.x0, h = r.y1 - r.y0;
    PaintRect(c, r, [&](double u, double v) {
        double grain = WrapNoise(u, v, w / 6, h / 6, 4, seed);
        double blotch = WrapNoise(u, v, 3, 3, 3, seed + 50);
        Rgb col = base * (1.0 + 0.16 * grain + 0.12 * blotch);
        // A negative stripeV means no stripe. Otherwise the band covers 0.07 on either side: 0.16
        // colours v from 0.09 to 0.23.
        if (stripeV >= 0 && std::fabs(v - stripeV) < 0.07)
            col = stripe * (1.0 + 0.1 * grain);
        // seams: dark line, light bevel below it
        double fu = u * seamsU - std::floor(u * seamsU), fv = v * seamsV - std::floor(v * seamsV);
        // Distance to the nearest seam in pixels. With w = 128 and 4 seams a plate is 32 pixels
        // wide, so fu = 0.97 is 0.96 pixels away: past the dark line, in the light bevel. A seam
        // count of 0 makes the quotient meaningless, so the tests below check the count first.
        double du = std::min(fu, 1 - fu) * w / seamsU, dv = std::min(fv, 1 - fv) * h / seamsV;
        if (seamsU > 0 && du < 0.9) col = col * 0.35;
        else if (seamsU > 0 && du < 1.8) col = col * 1.22;
        // The fv < 0.5 in the next test keeps the light edge to the lower side of a seam, as if
        // lit from above.
        if (seamsV > 0 && dv < 0.9) col = col * 0.35;
        else if (seamsV > 0 && dv < 1.8 && fv < 0.5) col = col * 1.22;
        double wear = WrapNoise(u, v, w / 3, h / 3, 2, seed + 9);
        if (wear > 0.42) col = col * 0.6 + Rgb(0.75, 0.75, 0.72) * 0.4;   // scratches to bare metal
        col = col * (1.0 - 0.25 * v * v);                                   // grime low down
        return Clamp(col);
    });
    if (seamsU > 0 && seamsV > 0)
        for (int i = 0; i < seamsU; ++i)
            for (int j = 0; j < seamsV; ++j)
                for (int k = 0; k < 2; ++k) {
                    // Two rivets near the top corners of each plate, at 18% and 82% of its width.
                    // On the 32-pixel plates of the torso that is 5.8 and 26.2 pixels from the
                    // seam.
                    double x = r.x0 + (i + 0.18 + 0.64 * k) * w / seamsU, y = r.y0 + (j + 0.22) * h / seamsV;
                    c.Disc(x, y, 1.1, base * 0.45, 0.9);
                    c.Disc(x - 0.3, y - 0.3, 0.5, Rgb(0.9, 0.9, 0.88), 0.8);
                }
}

// Flexible joint covering: dark ribs.
void PaintRibs(SkinCanvas& c, const Rect& r, const Rgb& base, int ribs, int seed)
{
    double w = r.x1 - r.x0, h = r.y1 - r.y0;
    PaintRect(c, r, [&](double u, double v) {
        // One bright crest per rib, with a crest at both v = 0 and v = 1 when 'ribs' is a whole
        // number.
        double rib = 0.5 + 0.5 * std::cos(2 * M_PI * v * ribs);
        double n = WrapNoise(u, v, w / 5, h / 5, 3, seed);
        return Clamp(base * (0.55 + 0.6 * rib + 0.15 * n));
    });
}

// Alien hide: scales from a cell pattern, spots, a paler belly facing forward.
void PaintHide(SkinCanvas& c, const Rect& r, const Rgb& back, const Rgb& belly, const Rgb& spot, int seed,
               double frontU, double scale)
{
    double w = r.x1 - r.x0, h = r.y1 - r.y0;
    PaintRect(c, r, [&](double u, double v) {
        // The pattern is sampled at u and again one full turn earlier, then faded across as in
        // WrapNoise, so the scales meet at the back seam. 'edge' falls towards 0 on the border
        // between two cells.
        double d0, d1;
        SkinCanvas::Cells(u * w / scale, v * h / scale, seed, d0, d1);
        double d0w, d1w;
        SkinCanvas::Cells((u - 1) * w / scale, v * h / scale, seed, d0w, d1w);
        double edge = (d1 - d0) * (1 - u) + (d1w - d0w) * u;
        // This is 1 at frontU and -1 on the opposite side, and it wraps with u.
        double front = std::cos(2 * M_PI * (u - frontU));
        // Pure belly colour within about 30 degrees of the front, pure back colour beyond about 78
        // degrees, and a soft change between them.
        double bellyMix = Ease((front - 0.2) * 1.5);
        Rgb col = back * (1 - bellyMix) + belly * bellyMix;
        double n = WrapNoise(u, v, w / 8, h / 8, 4, seed + 3);
        double spots = WrapNoise(u, v, w / 14, h / 14, 2, seed + 17);
        if (spots > 0.28 && bellyMix < 0.5) col = col * 0.5 + spot * 0.5;
        col = col * (0.78 + 0.3 * Ease(edge * 3.0) + 0.12 * n);
        if (edge < 0.08) col = col * 0.55;    // gaps between the scales
        return Clamp(col);
    });
}

// A stencilled digit, seven segments, h pixels high.
void Digit(SkinCanvas& c, double x, double y, double h, int digit, const Rgb& colour)
{
    // Bit k of an entry switches on stroke k of 'lines' below, so the two tables must keep the
    // same order. 'digit' must be from 0 to 9, as it is not checked.
    static const int segments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    double w = h * 0.55, m = y + h * 0.5;
    const double lines[7][4] = {{x, y, x + w, y},         {x + w, y, x + w, m},   {x + w, m, x + w, y + h},
                                {x, y + h, x + w, y + h}, {x, m, x, y + h},       {x, y, x, m},
                                {x, m, x + w, m}};
    for (int k = 0; k < 7; ++k)
        if (segments[digit] & (1 << k))
            c.Line(lines[k][0], lines[k][1], lines[k][2], lines[k][3], h * 0.16, colour, 0.95);
}

// Streaks of dirt running down from seams.
void Streaks(SkinCanvas& c, const Rect& r, int count, int seed, double strength)
{
    for (int k = 0; k < count; ++k) {
        // The noise serves as a repeatable source of scatter: the same seed puts the streaks in
        // the same places on each run.
        double fx = 0.5 + 0.5 * SkinCanvas::Fbm(k * 3.7, 0.5, 1, seed), fy = 0.5 + 0.5 * SkinCanvas::Fbm(k * 5.3, 9.5, 1, seed);
        double x = r.x0 + fx * (r.x1 - r.x0), y = r.y0 + fy * (r.y1 - r.y0) * 0.6;
        // A length under one pixel draws nothing, since the loop below then has no steps.
        double len = (r.y1 - r.y0) * (0.15 + 0.3 * (0.5 + 0.5 * SkinCanvas::Fbm(k * 1.3, 4.0, 1, seed + 1)));
        for (int i = 0; i < (int)len; ++i)
            c.Blend((int)x, (int)(y + i), Rgb(0.08, 0.07, 0.06), strength * (1.0 - i / len));
    }
}

// All that is needed to write one character. Body and weapon are separate meshes with separate
// skins, but both hang on the skeleton made from _build, so one set of poses moves them together.
struct Character {
    std::string _folder;
    // Moves with R_HAND, so it stays on the weapon wherever the right arm goes.
    Point3 _supportPoint;   // where the left hand holds the weapon, rest pose
    Point3 _browPoint;      // where a saluting hand goes, rest pose
    double _scale = 1.0;    // overall size, about the soles
    Build _build;
    MeshBuilder _body, _weapon;
    // The canvas sizes are tied to the texture rectangles in the builders, which are given in
    // these pixels; weapon parts pass 128 to SetRegion for that reason.
    SkinCanvas _skin = SkinCanvas(256, 256);
    SkinCanvas _weaponSkin = SkinCanvas(128, 128);
};

// ---- the robot trooper --------------------------------------------------------------------

void BuildTrooper(Character& ch)
{
    Build& b = ch._build;
    // Filled in the member order of Build. The joints follow from it: the elbow rests at 13.5 -
    // 8.5 = 5 and the wrist at 5 - 8 = -3, and the arm parts below are placed from the same
    // values.
    b = {-26.0, -15.0, -3.5, 4.3, 2.0, 13.5, 9.6, 8.5, 8.0, 3.6, 16.0, false,
         3.0, -3.0, 4.0, 6.0, -2.0, 4.0,
         {28, 10, 0, 62, 0}, {42, -14, 0, 78, 0},
         {82, 8, 0, 10, 0}, {72, -32, 0, 42, 0}, 18.0};
    typedef MeshBuilder::Ring R;
    MeshBuilder& m = ch._body;
    const double sy = b.shoulderY, sz = b.shoulderZ;

    MeshBuilder::Lathe torso = Hanging(CHEST, Point3(0, 0, 0), 8,
        {R(16.5, 3.8, 7.0), R(14.5, 5.6, 10.0), R(10.5, 5.8, 9.0), R(6.0, 4.8, 7.2), R(2.5, 4.2, 6.4)});
    torso._axis = Point3(0, 0, -1);
    // The rings above are written as heights but a lathe measures along its axis from the origin.
    // With the axis pointing down from 16.5, height 16.5 becomes 0 and 2.5 becomes 14. Axis,
    // origin and this conversion belong together.
    for (R& ring : torso._rings) ring._along = 16.5 - ring._along + 0.0;   // measured down from the top
    torso._origin = Point3(0, 0, 16.5);
    torso.SetRegion(0, 0, 128, 80);
    m.AddLathe(torso);

    // Starts at 2.5, just where the torso ends, and reaches below the tops of the thighs, so that
    // no gap opens at the waist or hips.
    MeshBuilder::Lathe pelvis = Hanging(PELVIS, Point3(0, 0, 2.5), 6,
        {R(0, 4.2, 6.2), R(3.5, 4.4, 6.6), R(7.0, 3.4, 5.0)});
    pelvis.SetRegion(128, 64, 192, 96);
    m.AddLathe(pelvis);

    MeshBuilder::Lathe pack = Hanging(CHEST, Point3(-7.2, 0, 14.5), 4, {R(0, 3.0, 6.5), R(9.5, 3.2, 6.0)});
    pack.SetRegion(192, 64, 256, 96);
    m.AddLathe(pack);

    MeshBuilder::Lathe head = Hanging(HEAD, Point3(0.3, 0, 26.0), 8,
        {R(0, 2.6, 2.6), R(1.2, 4.0, 3.8), R(3.6, 4.9, 4.5), R(6.4, 4.7, 4.3), R(8.6, 3.6, 3.3), R(9.8, 2.6, 2.4)});
    head._capStart = 0.4;
    head.SetRegion(128, 0, 256, 64);
    m.AddLathe(head);
    MeshBuilder::Lathe antenna;
    antenna._bone = HEAD;
    antenna._origin = Point3(-2.0, 3.6, 22.5);
    antenna._axis = Point3(-0.25, 0.1, 1);
    antenna._sides = 3;
    antenna._rings = {R(0, 0.45, 0.45), R(6.5, 0.2, 0.2)};
    antenna._capEnd = 0.3;
    // The same rectangle as the fists: repainting it changes both.
    antenna.SetRegion(192, 96, 224, 128);
    m.AddLathe(antenna);

    // Both sides use the same texture rectangles, so whatever is painted for one arm or leg
    // appears on the other too.
    for (int s = 0; s < 2; ++s) {
        double y = s == 0 ? -sy : sy, out = s == 0 ? -1.0 : 1.0;
        int upper = s == 0 ? R_UPPER : L_UPPER, fore = s == 0 ? R_FORE : L_FORE, hand = s == 0 ? R_HAND : L_HAND;
        MeshBuilder::Lathe pad = Hanging(upper, Point3(0, y + out * 0.8, sz + 3.2), 6,
            {R(0, 2.6, 2.6), R(1.6, 4.2, 4.0), R(4.6, 4.0, 3.6)});
        pad.SetRegion(0, 80, 64, 112);
        m.AddLathe(pad);
        MeshBuilder::Lathe arm = Hanging(upper, Point3(0, y, sz), 6, {R(0, 2.3, 2.3), R(4, 2.2, 2.2), R(8.5, 1.9, 1.9)});
        arm._capStart = arm._capEnd = 0.0;
        arm.SetRegion(64, 80, 128, 112);
        m.AddLathe(arm);
        // Starts half a unit above the elbow, inside the upper arm, to cover the joint when it
        // bends. The thigh and shin overlap their joints in the same way.
        MeshBuilder::Lathe forearm = Hanging(fore, Point3(0, y, sz - b.upperArm + 0.5), 6,
            {R(0, 2.0, 2.0), R(2.0, 2.6, 2.6), R(8.5, 2.1, 2.1)});
        forearm.SetRegion(128, 96, 192, 128);
        m.AddLathe(forearm);
        MeshBuilder::Lathe fist = Hanging(hand, Point3(0.2, y, sz - b.upperArm - b.foreArm), 4,
            {R(0, 1.9, 1.6), R(3.6, 1.9, 1.5)});
        fist.SetRegion(192, 96, 224, 128);
        m.AddLathe(fist);

        int thighBone = s == 0 ? R_THIGH : L_THIGH, shinBone = s == 0 ? R_SHIN : L_SHIN, footBone = s == 0 ? R_FOOT : L_FOOT;
        double ly = s == 0 ? -b.hipY : b.hipY;
        MeshBuilder::Lathe thigh = Hanging(thighBone, Point3(0, ly, b.hipZ + 1.0), 6,
            {R(0, 3.1, 3.1), R(5, 3.0, 2.9), R(12, 2.4, 2.4)});
        thigh.SetRegion(0, 112, 64, 176);
        m.AddLathe(thigh);
        MeshBuilder::Lathe shin = Hanging(shinBone, Point3(0.3, ly, b.kneeZ + 1.0), 6,
            {R(0, 2.7, 2.5), R(3.5, 3.1, 2.7), R(11, 2.2, 2.1)});
        shin.SetRegion(64, 112, 128, 176);
        m.AddLathe(shin);
        MeshBuilder::Lathe knee;   // armoured knee cap
        knee._bone = shinBone;
        knee._origin = Point3(1.6, ly, b.kneeZ + 0.5);
        knee._axis = Point3(1, 0, 0);
        knee._sideA = Point3(0, 0, 1);
        knee._sideB = Point3(0, 1, 0);
        knee._sides = 6;
        knee._rings = {R(0, 2.6, 2.4), R(2.0, 2.2, 2.0)};
        knee._capStart = 0;
        knee._capEnd = 0.6;
        // Shares the shoulder pad's rectangle, so paint applied to the pads also shows on the
        // knees.
        knee.SetRegion(0, 80, 64, 112);
        m.AddLathe(knee);
        MeshBuilder::Lathe foot;
        foot._bone = footBone;
        foot._origin = Point3(-2.6, ly, -27.8);
        foot._axis = Point3(1, 0, 0);
        foot._sideA = Point3(0, 0, 1);
        foot._sideB = Point3(0, 1, 0);
        foot._sides = 4;
        foot._phase = -135.0;
        foot._rings = {R(0, 3.1, 3.0), R(5.0, 3.1, 3.2), R(8.6, 1.8, 3.0)};
        foot.SetRegion(224, 96, 256, 128);
        m.AddLathe(foot);
    }

    // rifle, gripped by the right hand; barrel along the forearm, top of the rifle forwards
    MeshBuilder& w = ch._weapon;
    // 1.8 below the wrist is half of handLen, the same palm centre that Reach uses. The rifle is
    // modelled pointing down along the hanging arm; aimR swings the shoulder 82 and the elbow 10
    // degrees forward, which brings the barrel about level.
    Point3 grip(0.2, -sy, sz - b.upperArm - b.foreArm - 1.8);
    auto box = [&](Point3 at, double len, double ha, double hb, double x0, double y0, double x1, double y1) {
        MeshBuilder::Lathe l = Hanging(R_HAND, at, 4, {R(0, ha, hb), R(len, ha, hb)});
        l.SetRegion((int)x0, (int)y0, (int)x1, (int)y1, 128);
        w.AddLathe(l);
    };
    auto tube = [&](Point3 at, double len, double r0, double r1, double x0, double y0, double x1, double y1) {
        MeshBuilder::Lathe l = Hanging(R_HAND, at, 6, {R(0, r0, r0), R(len, r1, r1)});
        l.SetRegion((int)x0, (int)y0, (int)x1, (int)y1, 128);
        w.AddLathe(l);
    };
    // Hangs from 6.5 above the grip to 8.5 below it, which is where the barrel begins.
    box(grip + Point3(2.7, 0, 6.5), 15.0, 2.2, 1.6, 0, 0, 64, 64);            // receiver
    box(grip + Point3(1.9, 0, 12.5), 6.0, 2.5, 1.2, 64, 0, 128, 32);          // stock
    tube(grip + Point3(3.3, 0, -8.5), 10.5, 0.7, 0.6, 64, 32, 128, 48);       // barrel
    tube(grip + Point3(3.1, 0, -7.0), 5.5, 1.5, 1.3, 64, 48, 128, 64);        // hand guard
    // Lies within the length of the hand guard (7 to 12.5 below the grip) and on its left side,
    // where the left palm can come to rest.
    ch._supportPoint = grip + Point3(2.6, 1.6, -9.5);
    ch._browPoint = Point3(5.5, -3.2, 23.0);
    tube(grip + Point3(5.6, 0, 3.5), 7.5, 0.95, 0.95, 0, 64, 64, 96);         // scope
    MeshBuilder::Lathe mag;
    mag._bone = R_HAND;
    mag._origin = grip + Point3(1.2, 0, -3.5);
    // In the rest pose the top of the rifle faces forwards, so its underside, where the magazine
    // belongs, is towards -x.
    mag._axis = Point3(-1, 0, 0.25);
    mag._sideA = Point3(0, 0, 1);
    mag._sideB = Point3(0, 1, 0);
    mag._sides = 4;
    mag._phase = -135.0;
    mag._rings = {R(0, 1.6, 1.0), R(5.0, 1.7, 1.0)};
    mag.SetRegion(64, 64, 128, 96, 128);
    w.AddLathe(mag);

    // skin
    SkinCanvas& c = ch._skin;
    const Rgb armour(0.42, 0.47, 0.52), dark(0.14, 0.15, 0.17), hazard(0.95, 0.55, 0.1);
    // A coat over the whole canvas comes first, so that pixels outside the rectangles below still
    // have the armour colour.
    PaintRect(c, {0, 0, 256, 256}, [&](double u, double v) {
        return Clamp(armour * (0.9 + 0.1 * SkinCanvas::Fbm(u * 30, v * 30, 3, 5)));
    });
    PaintArmour(c, {0, 0, 128, 80}, armour, 11, 4, 3, hazard, 0.16);
    // chest emblem: an orange chevron over a dark badge, on the front of the torso
    double fx = 64.0, fy = 30.0;
    c.Disc(fx, fy, 9.5, dark, 0.9);
    c.Line(fx - 6, fy - 3, fx, fy + 4, 2.6, hazard, 1.0);
    c.Line(fx, fy + 4, fx + 6, fy - 3, 2.6, hazard, 1.0);
    c.Line(fx - 6, fy + 2, fx, fy + 9, 2.0, hazard * 0.8, 1.0);
    c.Line(fx, fy + 9, fx + 6, fy + 2, 2.0, hazard * 0.8, 1.0);
    c.Line(0, 66, 128, 66, 3.0, dark, 0.9);   // belt line
    PaintArmour(c, {128, 0, 256, 64}, armour * 1.08, 21, 0, 2, hazard, -1);
    // visor: a glowing red band round the front of the helmet
    for (int y = 22; y < 36; ++y)
        for (int x = 128 + 34; x < 128 + 94; ++x) {
            // Runs from 0 to 1 down the band. The glow is strongest at 0.45 and fades to both
            // sides; the sum can exceed 1 in red, which the Clamp brings back.
            double t = (y - 22) / 14.0;
            double glow = std::exp(-std::pow((t - 0.45) * 3.2, 2.0));
            Rgb col = Rgb(0.35, 0.02, 0.02) + Rgb(1.0, 0.25, 0.08) * glow;
            if (y == 22 || y == 35) col = dark;
            c.At(x, y) = Clamp(col);
        }
    c.Line(128 + 40, 26, 128 + 60, 26, 1.2, Rgb(1, 0.85, 0.75), 0.8);   // highlight
    c.Line(128 + 60, 46, 128 + 68, 46, 4.0, dark, 0.9);                  // breathing grille
    for (int k = 0; k < 4; ++k) c.Line(128 + 58 + 3 * k, 43, 128 + 58 + 3 * k, 50, 1.0, Rgb(0.6, 0.6, 0.6), 0.9);
    // From here each call paints a rectangle that a part above has claimed with SetRegion; the
    // coordinates must be changed in both places.
    PaintArmour(c, {128, 64, 192, 96}, armour * 0.8, 31, 3, 1, dark, -1);
    PaintArmour(c, {192, 64, 256, 96}, armour * 0.85, 41, 2, 2, hazard, 0.5);
    PaintArmour(c, {0, 80, 64, 112}, armour * 1.05, 51, 3, 0, hazard, 0.75);
    PaintRibs(c, {64, 80, 128, 112}, dark * 1.4, 7, 61);
    PaintArmour(c, {128, 96, 192, 128}, armour, 71, 3, 2, hazard, -1);
    PaintRibs(c, {192, 96, 224, 128}, dark * 1.2, 4, 81);
    PaintArmour(c, {224, 96, 256, 128}, dark * 1.6, 91, 0, 0, hazard, 0.85);
    PaintArmour(c, {0, 112, 64, 176}, armour * 0.95, 101, 3, 2, dark, -1);
    PaintArmour(c, {64, 112, 128, 176}, armour, 111, 2, 3, hazard, 0.12);
    // unit number on the shoulder pads and the pack, status lights on the chest, dirt
    Digit(c, 20, 88, 12, 0, Rgb(0.95, 0.95, 0.9));
    // Drawn after the pad's armour, which would otherwise cover it. Both shoulders show the number
    // because they share this rectangle.
    Digit(c, 30, 88, 12, 7, Rgb(0.95, 0.95, 0.9));
    Digit(c, 212, 70, 10, 0, hazard);
    Digit(c, 220, 70, 10, 7, hazard);
    for (int k = 0; k < 3; ++k) {
        const Rgb lamp[3] = {Rgb(0.2, 1.0, 0.3), Rgb(1.0, 0.8, 0.1), Rgb(1.0, 0.2, 0.1)};
        c.Disc(84 + 5 * k, 44, 1.8, dark, 1.0);
        c.Disc(84 + 5 * k, 44, 1.1, lamp[k], 1.0);
    }
    // Dirt is blended over the finished paint, so it must stay last.
    Streaks(c, {0, 0, 128, 80}, 14, 131, 0.35);
    Streaks(c, {0, 112, 128, 176}, 12, 141, 0.3);
    Streaks(c, {128, 0, 256, 64}, 6, 151, 0.25);

    SkinCanvas& g = ch._weaponSkin;
    const Rgb gun(0.2, 0.21, 0.22);
    // The whole weapon canvas is painted as gun metal, then the receiver and the hand guard are
    // painted over it.
    PaintArmour(g, {0, 0, 128, 128}, gun, 201, 4, 4, dark, -1);
    PaintArmour(g, {0, 0, 64, 64}, gun, 211, 2, 3, hazard, 0.3);
    PaintRibs(g, {64, 48, 128, 64}, gun * 1.3, 6, 221);
    g.Disc(32, 80, 8, Rgb(0.1, 0.5, 0.9), 0.8);        // scope lens
    g.Disc(30, 78, 3, Rgb(0.8, 0.95, 1.0), 0.8);
}

// ---- the alien stalker --------------------------------------------------------------------

void BuildStalker(Character& ch)
{
    Build& b = ch._build;
    // Same member order as for the trooper. The back is hunched by 24 degrees and the head tipped
    // back by 22, so the face still looks almost straight ahead.
    b = {-23.0, -9.0, 4.0, 3.8, 8.0, 21.0, 8.2, 11.5, 11.0, 4.5, 23.0, true,
         24.0, -22.0, 28.0, 48.0, -22.0, 7.0,
         {32, 14, 0, 48, 10}, {22, 18, 0, 38, 15},
         {80, 10, 0, 14, 0}, {55, 30, 0, 50, 0}, 10.0};
    typedef MeshBuilder::Ring R;
    MeshBuilder& m = ch._body;
    const double sy = b.shoulderY, sz = b.shoulderZ;

    MeshBuilder::Lathe torso = Hanging(CHEST, Point3(-0.5, 0, 23.5), 7,
        {R(0, 3.0, 5.0), R(2.5, 5.2, 8.6), R(6.5, 5.6, 7.6, 0.6), R(11, 4.0, 5.4, 0.8), R(15.5, 3.2, 4.6, 0.4)});
    torso._capStart = 0.5;
    torso.SetRegion(0, 0, 128, 80);
    m.AddLathe(torso);

    MeshBuilder::Lathe pelvis = Hanging(PELVIS, Point3(0, 0, 8.5), 6, {R(0, 3.4, 4.8), R(3.5, 3.9, 5.6), R(6.5, 2.6, 3.6)});
    pelvis.SetRegion(128, 64, 192, 96);
    m.AddLathe(pelvis);

    // long skull swept back into a crest, with a jaw below
    MeshBuilder::Lathe head;
    head._bone = HEAD;
    head._origin = Point3(4.5, 0, 25.5);
    head._axis = Point3(-1, 0, 0.55);
    // Square to the axis, as it spans the cross-section: -1 * 0.48 + 0.55 * 0.88 is about 0. If
    // the axis is tilted differently, this must be turned with it.
    head._sideA = Point3(0.48, 0, 0.88);
    head._sideB = Point3(0, 1, 0);
    head._sides = 7;
    head._rings = {R(0, 1.6, 1.8), R(2.0, 3.0, 3.0), R(5.0, 3.8, 3.6), R(8.5, 3.2, 2.8), R(12.0, 1.8, 1.6), R(15.5, 0.7, 0.5)};
    head._capStart = 0.6;
    head._capEnd = 1.0;
    head.SetRegion(128, 0, 256, 64);
    m.AddLathe(head);
    MeshBuilder::Lathe jaw;
    jaw._bone = HEAD;
    jaw._origin = Point3(4.8, 0, 23.6);
    jaw._axis = Point3(-1, 0, -0.15);
    jaw._sideA = Point3(0, 0, -1);
    jaw._sideB = Point3(0, 1, 0);
    jaw._sides = 5;
    jaw._rings = {R(0, 1.0, 1.6), R(3.5, 1.6, 2.6), R(6.0, 1.2, 2.0)};
    jaw.SetRegion(192, 64, 256, 96);
    m.AddLathe(jaw);

    // bony spines down the back
    for (int k = 0; k < 3; ++k) {
        MeshBuilder::Lathe spine;
        spine._bone = CHEST;
        // The spines get lower and shorter down the back: heights 21.5, 17 and 12.5 with lengths
        // 4.5, 3.7 and 2.9.
        spine._origin = Point3(-4.2 + 0.4 * k, 0, 21.5 - 4.5 * k);
        spine._axis = Point3(-1, 0, 0.5);
        spine._sideA = Point3(0, 0, 1);
        spine._sideB = Point3(0, 1, 0);
        spine._sides = 3;
        spine._rings = {R(0, 1.4, 0.8), R(4.5 - 0.8 * k, 0.3, 0.2)};
        spine._capEnd = 0.8;
        spine.SetRegion(128, 128, 160, 160);
        m.AddLathe(spine);
    }

    MeshBuilder::Lathe tail1;
    tail1._bone = TAIL1;
    tail1._origin = Point3(-2.5, 0, b.hipZ + 1);
    tail1._axis = Point3(-1, 0, -0.4);
    tail1._sideA = Point3(0, 0, 1);
    tail1._sideB = Point3(0, 1, 0);
    tail1._sides = 5;
    tail1._rings = {R(0, 2.6, 2.6), R(5.5, 2.0, 2.0), R(11, 1.4, 1.4)};
    tail1._capStart = 0.0;
    tail1.SetRegion(160, 128, 224, 160);
    m.AddLathe(tail1);
    // The copy keeps the number of sides, the side directions and the texture rectangle; bone,
    // origin, axis and rings have to be replaced.
    MeshBuilder::Lathe tail2 = tail1;
    tail2._bone = TAIL2;
    // Exactly the TAIL2 joint of MakeSkeleton, so the thick end turns in place inside the end of
    // the first piece.
    tail2._origin = Point3(-13, 0, b.hipZ - 4);
    tail2._axis = Point3(-1, 0, -0.15);
    tail2._rings = {R(0, 1.5, 1.5), R(6, 0.9, 0.9), R(11, 0.3, 0.3)};
    tail2._capStart = 0.0;
    tail2._capEnd = 0.6;
    m.AddLathe(tail2);

    for (int s = 0; s < 2; ++s) {
        double y = s == 0 ? -sy : sy, out = s == 0 ? -1.0 : 1.0;
        int upper = s == 0 ? R_UPPER : L_UPPER, fore = s == 0 ? R_FORE : L_FORE, hand = s == 0 ? R_HAND : L_HAND;
        MeshBuilder::Lathe arm = Hanging(upper, Point3(0, y, sz + 1.2), 5,
            {R(0, 2.3, 2.6), R(3.5, 2.0, 2.0), R(12.5, 1.3, 1.3)});
        arm._capEnd = 0.0;
        arm.SetRegion(64, 80, 128, 112);
        m.AddLathe(arm);
        MeshBuilder::Lathe forearm = Hanging(fore, Point3(0, y, sz - b.upperArm + 0.5), 5,
            {R(0, 1.4, 1.4), R(3.0, 1.8, 1.6, -0.6), R(11.5, 1.0, 1.0)});
        forearm.SetRegion(128, 96, 192, 128);
        m.AddLathe(forearm);
        MeshBuilder::Lathe palm = Hanging(hand, Point3(0, y, sz - b.upperArm - b.foreArm), 4,
            {R(0, 1.1, 0.9), R(2.0, 1.5, 1.0)});
        palm._capEnd = 0.0;
        palm.SetRegion(192, 96, 224, 128);
        m.AddLathe(palm);
        for (int k = 0; k < 3; ++k) {   // claws, curling forwards
            MeshBuilder::Lathe claw;
            claw._bone = hand;
            // k - 1 runs over -1, 0, 1 and spreads three claws across the palm; 'out' mirrors them
            // for the other hand. They start 2 below the wrist, where the palm ends.
            claw._origin = Point3(0.3, y + out * (k - 1) * 0.9, sz - b.upperArm - b.foreArm - 2.0);
            claw._axis = Point3(0.45, out * (k - 1) * 0.2, -1);
            claw._sideA = Point3(1, 0, 0.3);
            claw._sideB = Point3(0, 1, 0);
            claw._sides = 3;
            claw._rings = {R(0, 0.5, 0.4), R(3.8, 0.12, 0.1)};
            claw._capEnd = 0.4;
            claw.SetRegion(128, 160, 160, 192);
            m.AddLathe(claw);
        }
        int thighBone = s == 0 ? R_THIGH : L_THIGH, shinBone = s == 0 ? R_SHIN : L_SHIN, footBone = s == 0 ? R_FOOT : L_FOOT;
        double ly = s == 0 ? -b.hipY : b.hipY;
        MeshBuilder::Lathe thigh = Hanging(thighBone, Point3(0, ly, b.hipZ + 1.2), 6,
            {R(0, 3.2, 2.8), R(4.5, 3.0, 2.6, 0.5), R(13, 1.6, 1.6)});
        thigh.SetRegion(0, 112, 64, 176);
        m.AddLathe(thigh);
        MeshBuilder::Lathe shin = Hanging(shinBone, Point3(0, ly, b.kneeZ + 0.8), 5,
            {R(0, 1.7, 1.7), R(5, 1.3, 1.3, -0.4), R(14, 1.0, 1.0)});
        shin.SetRegion(64, 112, 128, 176);
        m.AddLathe(shin);
        MeshBuilder::Lathe foot;   // long splayed foot with a raised heel
        foot._bone = footBone;
        foot._origin = Point3(-1.5, ly, b.ankleZ + 0.5);
        foot._axis = Point3(1, 0, -0.55);
        foot._sideA = Point3(0.48, 0, 0.88);
        foot._sideB = Point3(0, 1, 0);
        foot._sides = 4;
        foot._phase = -135.0;
        foot._rings = {R(0, 1.4, 1.6), R(4.5, 1.5, 2.6), R(10.5, 0.6, 2.2)};
        foot.SetRegion(224, 96, 256, 128);
        m.AddLathe(foot);
    }

    // bio-blaster: a ribbed pod held in the right claw, pointing along the forearm
    MeshBuilder& w = ch._weapon;
    Point3 grip(0.3, -sy, sz - b.upperArm - b.foreArm - 1.5);
    MeshBuilder::Lathe pod = Hanging(R_HAND, grip + Point3(2.8, 0, 7.0), 7,
        {R(0, 1.2, 1.2), R(2.5, 2.6, 2.4), R(6.5, 3.3, 3.0), R(10.5, 2.9, 2.6), R(14.5, 1.7, 1.6), R(17.0, 1.0, 1.0), R(18.5, 1.7, 1.7)});
    pod._capEnd = 0.0;
    // At 3.5 below the grip the pod's fourth ring has a half width of 2.6, so 2.8 to the left puts
    // the palm on its surface.
    ch._supportPoint = grip + Point3(2.0, 2.8, -3.5);
    ch._browPoint = Point3(5.0, -3.5, 28.5);
    pod._capStart = 0.8;
    pod.SetRegion(0, 0, 128, 64, 128);
    w.AddLathe(pod);
    for (int k = 0; k < 3; ++k) {
        MeshBuilder::Lathe spike;
        spike._bone = R_HAND;
        spike._origin = grip + Point3(5.3, 0, 4.0 - 4.5 * k);
        spike._axis = Point3(1, 0, 0.8);
        spike._sideA = Point3(0, 0, 1);
        spike._sideB = Point3(0, 1, 0);
        spike._sides = 3;
        spike._rings = {R(0, 0.9, 0.7), R(3.2, 0.15, 0.1)};
        spike._capEnd = 0.3;
        spike.SetRegion(0, 64, 64, 128, 128);
        w.AddLathe(spike);
    }
    MeshBuilder::Lathe tube;   // feeding tube from the pod into the wrist
    tube._bone = R_HAND;
    tube._origin = grip + Point3(1.0, 0.6, 5.5);
    tube._axis = Point3(-0.5, 0.15, 1);
    tube._sideA = Point3(1, 0, 0.5);
    tube._sideB = Point3(0, 1, 0);
    tube._sides = 4;
    tube._rings = {R(0, 0.6, 0.6), R(4.0, 0.5, 0.5)};
    tube.SetRegion(64, 64, 128, 128, 128);
    w.AddLathe(tube);

    SkinCanvas& c = ch._skin;
    const Rgb back(0.22, 0.34, 0.2), belly(0.62, 0.66, 0.42), spot(0.32, 0.12, 0.35), bone(0.86, 0.8, 0.64);
    // For the pelvis, arms, legs and tail this coat is the hide that shows, since no rectangle of
    // their own is painted later; just the ridge and veins are laid over parts of it.
    PaintHide(c, {0, 0, 256, 256}, back, belly, spot, 300, 0.5, 6.0);
    PaintHide(c, {0, 0, 128, 80}, back, belly, spot, 301, 0.5, 7.0);
    // ribs showing through the belly
    for (int k = 0; k < 5; ++k)
        for (int sgn = -1; sgn <= 1; sgn += 2)
            c.Line(64 + sgn * 4, 20 + 8 * k, 64 + sgn * (22 - k), 24 + 8 * k, 2.0, belly * 1.25, 0.6);
    PaintHide(c, {128, 0, 256, 64}, back * 0.9, belly, spot, 302, 0.0, 5.0);
    // head: u = 0 is the top of the skull; eyes sit near the front (small v), either side
    for (int sgn = -1; sgn <= 1; sgn += 2) {
        // Pixels 164 and 220 are u = 0.28 and 0.72, about a quarter turn from the top of the skull
        // on each side.
        double ex = 128 + 64 + sgn * 28, ey = 12;
        c.Disc(ex, ey, 5.5, Rgb(0.05, 0.02, 0.02), 1.0);
        c.Disc(ex, ey, 4.0, Rgb(1.0, 0.85, 0.1), 1.0, 2.0);
        c.Disc(ex, ey, 1.5, Rgb(1.0, 1.0, 0.8), 1.0);
        c.Line(ex - 1, ey - 4, ex + 1, ey + 4, 1.2, Rgb(0.1, 0.05, 0), 0.9);   // slit pupil
    }
    c.Line(128, 6, 256, 6, 2.0, spot, 0.7);
    PaintHide(c, {192, 64, 256, 96}, Rgb(0.35, 0.15, 0.18), Rgb(0.6, 0.25, 0.25), spot, 303, 0.5, 4.0);
    for (int k = 0; k < 9; ++k)   // teeth along the jaw
        c.Line(196 + 6.5 * k, 66, 197 + 6.5 * k, 74, 2.2, bone, 1.0);
    // Bone that darkens with v, from 0.95 down to about 0.55 of the base colour; the claws below
    // are shaded the same way.
    PaintRect(c, {128, 128, 160, 160}, [&](double u, double v) {
        return Clamp(bone * (0.95 - 0.4 * v + 0.1 * SkinCanvas::Fbm(u * 8, v * 8, 3, 310)));
    });
    PaintRect(c, {128, 160, 160, 192}, [&](double u, double v) {
        return Clamp(bone * (1.0 - 0.45 * v) * (0.9 + 0.1 * SkinCanvas::Fbm(u * 6, v * 6, 3, 311)));
    });
    PaintHide(c, {224, 96, 256, 128}, back * 0.7, back, spot, 304, 0.25, 4.0);
    // a dark ridge down the back and veins branching over the limbs
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 128; ++x) {
            double u = x / 128.0;
            // The distance to the nearer edge, so the ridge covers both sides of the seam down the
            // torso's back. At x = 6 it is still about 0.8, and it is gone well before the belly.
            double ridge = std::exp(-std::pow(std::min(u, 1 - u) * 10, 2.0));
            if (y < 80 || (y >= 112 && y < 176) || (y >= 80 && y < 112 && x >= 64))
                c.Blend(x, y, Rgb(0.08, 0.12, 0.06), 0.6 * ridge);
        }
    for (int k = 0; k < 18; ++k) {
        // The remainders scatter the starting points without a random source: k = 0 starts at (4,
        // 84), k = 1 at (41, 107), k = 2 at (78, 130).
        double x = 4 + (k * 37) % 120, y = 84 + (k * 23) % 90;
        for (int seg = 0; seg < 6; ++seg) {
            // Each vein steps 4 pixels down with a small sideways drift and gets fainter, from
            // 0.55 to 0.2 over six pieces.
            double nx = x + 3 * SkinCanvas::Fbm(k + seg * 0.7, 1.5, 2, 330), ny = y + 4;
            c.Line(x, y, nx, ny, 1.0, Rgb(0.35, 0.12, 0.3), 0.55 - seg * 0.07);
            x = nx;
            y = ny;
        }
    }

    SkinCanvas& g = ch._weaponSkin;
    PaintHide(g, {0, 0, 128, 128}, Rgb(0.3, 0.12, 0.3), Rgb(0.55, 0.3, 0.45), Rgb(0.15, 0.05, 0.2), 320, 0.5, 5.0);
    // Replaces the hide on the upper half with nine ribs and a green glow centred at v = 0.85; the
    // spikes and the tube keep the lower half.
    PaintRect(g, {0, 0, 128, 64}, [&](double u, double v) {
        double rib = 0.5 + 0.5 * std::cos(2 * M_PI * v * 9);
        double glow = std::exp(-std::pow((v - 0.85) * 6, 2.0));
        Rgb base = Rgb(0.32, 0.14, 0.3) * (0.7 + 0.5 * rib) * (0.9 + 0.15 * WrapNoise(u, v, 12, 8, 3, 321));
        return Clamp(base + Rgb(0.3, 1.0, 0.4) * glow * 0.9);
    });
    PaintRect(g, {0, 64, 64, 128}, [&](double u, double v) {
        return Clamp(bone * (1.0 - 0.5 * v) * (0.9 + 0.1 * SkinCanvas::Fbm(u * 6, v * 6, 3, 322)));
    });
}

// ---- posing and writing -------------------------------------------------------------------

// Turns one arm so that its palm meets a point carried by another bone (a small search over the
// four arm angles, starting from the pose's own arm), then blends by 'weight'.
void Reach(const Character& ch, const Skeleton& skeleton, Pose& q, int side, int targetBone,
           const Point3& targetRest, double weight)
{
    const Build& b = ch._build;
    int hand = side == 0 ? R_HAND : L_HAND;
    // The palm is taken as the point half a hand's length below the wrist in the rest pose.
    Point3 palmRest = skeleton._bones[hand]._joint + Point3(0, 0, -b.handLen * 0.5);
    // The cost of a trial pose: squared distance from palm to target, plus two penalties. The
    // skeleton is solved at the origin, since moving the whole figure would not change the
    // distance.
    auto miss = [&](const Pose& t) {
        Skeleton::Placement pl = skeleton.Solve(LocalRotations(t), Point3());
        Point3 target = pl.Apply(targetBone, skeleton, targetRest);
        Point3 palm = pl.Apply(hand, skeleton, palmRest);
        const Arm& a = t.arm[side];
        // The pose's own arm. The search works on copies and q is left alone until the end, so
        // this reference stays fixed throughout.
        const Arm& o = q.arm[side];
        // A light pull towards the pose's own arm, which settles the choice when several arm
        // positions reach the target. Being 30 degrees off costs 0.09, as much as missing by 0.3
        // units.
        double drift = (a.fwd - o.fwd) * (a.fwd - o.fwd) + (a.out - o.out) * (a.out - o.out) +
                       (a.twist - o.twist) * (a.twist - o.twist) + (a.elbow - o.elbow) * (a.elbow - o.elbow);
        // Keeps the elbow between 0 and 150 degrees by cost, not by a hard stop: 155 degrees adds
        // 25 * 10 = 250.
        double bad = a.elbow < 0 ? a.elbow * a.elbow * 10 : a.elbow > 150 ? (a.elbow - 150) * (a.elbow - 150) * 10 : 0;
        return (target - palm).Dot(target - palm) + 1e-4 * drift + bad;
    };
    Pose best = q;
    double bestMiss = miss(best);
    // Seven step sizes, 16 down to 0.25 degrees: large ones to get near, small ones to settle. A
    // size is given up when a whole round brings no gain, or after 12 rounds, so the search always
    // ends, at the latest after 7 * 12 * 8 = 672 trials.
    for (double step = 16.0; step > 0.2; step *= 0.5) {
        bool moved = true;
        for (int round = 0; round < 12 && moved; ++round) {
            moved = false;
            for (int k = 0; k < 4; ++k)
                for (int dir = -1; dir <= 1; dir += 2) {
                    Pose t = best;
                    Arm& a = t.arm[side];
                    // The wrist is not searched and keeps the angle of the pose.
                    double* v = k == 0 ? &a.fwd : k == 1 ? &a.out : k == 2 ? &a.twist : &a.elbow;
                    *v += dir * step;
                    double m = miss(t);
                    // Gains are kept at once, so the next angle is tried from the improved arm.
                    if (m < bestMiss) {
                        best = t;
                        bestMiss = m;
                        moved = true;
                    }
                }
        }
    }
    // At a weight below 1 the hand is on its way, and it reaches the target only at full weight.
    q.arm[side] = Mix(q.arm[side], best.arm[side], weight);
}

// Fills the three lists in step: entry k of each belongs to the same frame, for body and weapon
// alike.
void Pose198(const Character& ch, std::vector<std::vector<Point3>>& bodyFrames,
             std::vector<std::vector<Point3>>& weaponFrames, std::vector<std::string>& names)
{
    Skeleton skeleton = MakeSkeleton(ch._build);
    for (int loop = 0; loop < kLoopCount; ++loop) {
        const LoopRange& range = kLoops[loop];
        int n = range._last - range._first + 1;
        for (int i = 0; i < n; ++i) {
            Pose q = LoopPose(loop, i, n, ch._build);
            // The right arm is settled before the left, because the left hand's target is carried
            // by the right hand.
            if (q.salute > 0.0)
                Reach(ch, skeleton, q, 0, HEAD, ch._browPoint, q.salute);
            if (q.support > 0.0)
                Reach(ch, skeleton, q, 1, R_HAND, ch._supportPoint, q.support);
            // The lift is left out here because the height is worked out below from the posed
            // vertices.
            Skeleton::Placement place = skeleton.Solve(LocalRotations(q), Point3(q.shift.x, q.shift.y, 0));
            std::vector<Point3> body(ch._body._vertices.size());
            // The height comes from the posed body itself, so crouching, falling and lying need no
            // height of their own. The weapon is not measured; it just takes the same move.
            double lowest = 1e30;
            for (size_t v = 0; v < body.size(); ++v) {
                // Each vertex follows the single bone of its part, so parts stay rigid and overlap
                // at the joints.
                int bone = ch._body._parts[ch._body._vertexPart[v]]._bone;
                body[v] = place.Apply(bone, skeleton, ch._body._vertices[v]);
                lowest = std::min(lowest, body[v].z);
            }
            // Brings the lowest vertex to the floor plus the lift. If it is at -28 and the lift is
            // 15, the move is -30 + 15 + 28 = 13, which leaves it at -15.
            Point3 move(0, 0, kGround + q.shift.z - lowest);
            if (q.anchorFeet) {
                // The point midway between the two foot joints is placed at the pose's x and y
                // shift, which keeps the feet still while the body leans.
                Point3 feet = (place._position[R_FOOT] + place._position[L_FOOT]) * 0.5;
                move.x = q.shift.x - feet.x;
                move.y = q.shift.y - feet.y;
            }
            Point3 sole(0, 0, kGround);
            // Scaled about a point on the floor, so the soles stay at -30 at any size: with 0.91 a
            // vertex at z = 20 ends at -30 + 50 * 0.91 = 15.5. Lifts shrink by the same factor.
            for (Point3& p : body) p = sole + (p + move - sole) * ch._scale;
            std::vector<Point3> weapon(ch._weapon._vertices.size());
            for (size_t v = 0; v < weapon.size(); ++v) {
                int bone = ch._weapon._parts[ch._weapon._vertexPart[v]]._bone;
                // The same move and scale as the body, or the weapon would leave the hand.
                weapon[v] = sole + (place.Apply(bone, skeleton, ch._weapon._vertices[v]) + move - sole) * ch._scale;
            }
            bodyFrames.push_back(body);
            weaponFrames.push_back(weapon);
            char name[16];
            // Frames are numbered from 1 with two digits, such as stand01. The longest names have
            // 9 characters, which also fits the 16-byte name field of an MD2 frame.
            std::snprintf(name, sizeof(name), "%s%02d", range._name, i + 1);
            names.push_back(name);
        }
    }
}

// Poses the finished character and writes two models and two skins. Both models get the same frame
// list, so one frame number shows the weapon in the hand of the matching body pose.
void WriteCharacter(const std::string& dataDir, Character& ch)
{
    std::string dir = dataDir + "/models/" + ch._folder;
    std::vector<std::vector<Point3>> bodyFrames, weaponFrames;
    std::vector<std::string> names;
    Pose198(ch, bodyFrames, weaponFrames, names);
    // The models store the skin path starting from "data/", while the files go under dataDir, so
    // the output folder of a run does not end up inside them.
    std::string rel = "data/models/" + ch._folder + "/";
    MD2Writer::Write(dir + "/tris.md2", ch._body, ch._skin._width, ch._skin._height, rel + "skin.jpg", bodyFrames, names);
    MD2Writer::Write(dir + "/weapon.md2", ch._weapon, ch._weaponSkin._width, ch._weaponSkin._height,
                     rel + "weapon.jpg", weaponFrames, names);
    ch._skin.SaveJpeg(dir + "/skin.jpg", 90);
    ch._weaponSkin.SaveJpeg(dir + "/weapon.jpg", 90);
}

void GenerateCharacters(const std::string& dataDir)
{
    Character trooper;
    trooper._folder = "trooper";
    BuildTrooper(trooper);
    WriteCharacter(dataDir, trooper);
    Character stalker;
    stalker._folder = "stalker";
    // The stalker is modelled taller, with its neck joint 53 above the floor against the trooper's
    // 46; this brings it to about 48.
    stalker._scale = 0.91;
    BuildStalker(stalker);
    WriteCharacter(dataDir, stalker);
}

// Defined at namespace scope, so its constructor is handed GenerateCharacters during program
// start-up without an explicit call.
DataGroup characters("characters", 60, GenerateCharacters);

} // namespace
