// The P-256 / SHA-256 known answer of RFC 6979 (A.2.5, message "sample"):
// a signature made by another implementation, deterministic, in raw r||s.
#pragma once

#include "net/AnswerKeys.h"
#include "net/SignedAnswer.h"

#include <string>

struct P256KnownAnswer {
    AnswerPublicKey point{};
    RawSignature rs{};
    std::string message = "sample";
};

inline P256KnownAnswer Rfc6979Sample()
{
    P256KnownAnswer known;
    ReadHex("60fed4ba255a9d31c961eb74c6356d68c049b8923b61fa6ce669622e60f29fb6"
            "7903fe1008b8bc99a41ae9e95628bc64f2f1b20c2d7e9f5177a3c294d4462299",
            known.point.data(), known.point.size());
    ReadHex("efd48b2aacb6a8fd1140dd9cd45e81d69d2c877b56aaf991c34d0ea84eaf3716"
            "f7cb1c942d657c41d436c7a1b6e29f65f3e900dbb9aff4064dc4ab2f843acda8",
            known.rs.data(), known.rs.size());
    return known;
}
