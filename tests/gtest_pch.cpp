// The one source of the targets that compile GoogleTest's and gmock's headers once for every
// test program (tests/CMakeLists.txt, t9l53_gtest_pch); nothing of it is linked anywhere.
