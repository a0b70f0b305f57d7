#pragma once

// Checks a written package the way a strict consumer would: every XML part
// well formed under libxml2 (which, unlike pugixml, refuses &#1;), a content
// type for every part, one Default per extension (ignoring case), every
// internal relationship target present, unique drawing ids.

#include "DocxFixture.h"

#include <string>
#include <vector>

namespace fktest {

std::vector<std::string> checkPackage(const Parts &parts);
std::vector<std::string> checkPackageFile(const std::string &path);
// The problems joined by line breaks, for failure messages.
std::string joinProblems(const std::vector<std::string> &problems);
// True when the bytes are well-formed XML under libxml2.
bool isStrictXml(const std::string &bytes);

} // namespace fktest

#define FK_VERIFY_PACKAGE(path)                                                                  \
    do {                                                                                         \
        const auto fkProblems_ = fktest::checkPackageFile(path);                                 \
        QVERIFY2(fkProblems_.empty(), fktest::joinProblems(fkProblems_).c_str());                \
    } while (false)
