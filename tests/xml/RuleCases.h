// Documents covering each parsing rule, failure case and edge case, with
// the tree each must give (in RenderTree's notation).
#pragma once

#include <cstddef>

struct RuleCase {
    const char* rule;
    const char* input;
    const char* expected;
};

extern const RuleCase kRuleCases[];
extern const std::size_t kRuleCaseCount;
