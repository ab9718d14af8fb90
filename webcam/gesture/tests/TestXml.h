#pragma once
// Parsing helpers for tests that hand elements to detectors.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "xmltag/XmlTagReader.h"

namespace testxml {

struct DocDeleter {
    void operator()(xmlDocument_type* d) const { xmlFreeDocument(d); }
};
using Doc = std::unique_ptr<xmlDocument_type, DocDeleter>;

inline Doc Parse(const std::string& text) {
    Doc doc(xmlReadBuffer(text.data(), text.size()));
    EXPECT_TRUE(doc) << "fixture does not parse: " << text;
    return doc;
}

}  // namespace testxml
