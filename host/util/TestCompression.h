#pragma once
#include "platform/core/Behaviour.h"

// A test component without fields or behaviour.
class TestCompression : public engine::Behaviour {};
