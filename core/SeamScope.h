#pragma once

class Seams;
class StandIn;

// Installs a stand-in over the seams in force for as long as it lives, and then puts back
// exactly what it found.
class SeamScope {
public:
    Seams* _found;
    StandIn* _standIn;

    explicit SeamScope(StandIn* standIn);
    ~SeamScope();

private:
    SeamScope(const SeamScope&);
    SeamScope& operator=(const SeamScope&);
};
