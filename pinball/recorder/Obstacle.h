#pragma once
#include "platform/core/Behaviour.h"

namespace Corvina {

// A peg or wall a ball bounces off: the velocity factor after a bounce and the
// index the run records.
class Obstacle : public engine::Behaviour {
public:
    float elastic = 1.0f;
    int index = 0;

    float Elastic() const { return elastic; }
    void set_Elastic(float v) { elastic = v; }
    int Index() const { return index; }
    void set_Index(int v) { index = v; }
};

}  // namespace Corvina
