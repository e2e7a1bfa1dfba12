// Every program in this test makes the test PKI's root trusted in the prefix
// first, so the fixtures signed by the build's publisher pass the check.
#include <gtest/gtest.h>

#include "HostTestSupport.h"

namespace {

class TrustedTestRoot : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(TrustTestRoot()) << "trust_test_root.exe could not trust the test root"; }
};

const ::testing::Environment* const kTrustedTestRoot = ::testing::AddGlobalTestEnvironment(new TrustedTestRoot);

}  // namespace
