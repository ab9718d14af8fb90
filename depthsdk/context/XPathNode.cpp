#include "mv/XPathNode.h"

#include <tinyxml.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "XPathQuery.h"

namespace {

int clampToInt(long value) {
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// Whole-text conversions for attributes: a value that is not entirely a number is refused.
bool parseInt(const char* text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v > INT_MAX || v < INT_MIN) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

bool parseDouble(const char* text, double& out) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0') {
        return false;
    }
    out = v;
    return true;
}

}  // namespace

std::string CXPathNode::getPath() const {
    if (element == nullptr) {
        return std::string();
    }
    std::vector<const char*> names;
    for (const TiXmlNode* n = element; n != nullptr && n->ToElement() != nullptr; n = n->Parent()) {
        names.push_back(n->Value());
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        path += '/';
        path += *it;
    }
    return path;
}

std::string CXPathNode::getValue(const std::string&) const {
    return element != nullptr ? std::string(element->Value()) : std::string();
}

std::string CXPathNode::getAttribute(const std::string& name, const std::string& defaultValue) const {
    if (element == nullptr) {
        return defaultValue;
    }
    const char* value = element->Attribute(name.c_str());
    return value != nullptr ? std::string(value) : defaultValue;
}

int CXPathNode::getIntAttribute(const std::string& name, int defaultValue) const {
    const char* value = element != nullptr ? element->Attribute(name.c_str()) : nullptr;
    int result = defaultValue;
    if (value == nullptr || !parseInt(value, result)) {
        return defaultValue;
    }
    return result;
}

float CXPathNode::getFloatAttribute(const std::string& name, float defaultValue) const {
    const char* value = element != nullptr ? element->Attribute(name.c_str()) : nullptr;
    double result = 0.0;
    if (value == nullptr || !parseDouble(value, result)) {
        return defaultValue;
    }
    return static_cast<float>(result);
}

void CXPathNode::setAttribute(const std::string& name, const std::string& value) {
    if (element != nullptr) {
        element->SetAttribute(name.c_str(), value.c_str());
    }
}

void CXPathNode::setAttribute(const std::string& name, int value) {
    if (element != nullptr) {
        element->SetAttribute(name.c_str(), value);
    }
}

void CXPathNode::setDoubleAttribute(const std::string& name, double value) {
    if (element != nullptr) {
        char text[512];
        std::snprintf(text, sizeof text, "%f", value);
        element->SetAttribute(name.c_str(), text);
    }
}

// The string value of "text()": the first text child's text (CDATA included), read in place
// rather than through a query, which would copy the whole element first.
std::string CXPathNode::readXmlString() const {
    const std::string* text = xpath::firstText(element);
    return text != nullptr ? *text : std::string();
}

int CXPathNode::readXmlInt() const {
    return element != nullptr ? clampToInt(xpath::intValue(element, "text()")) : 0;
}

float CXPathNode::readXmlFloat() const {
    return element != nullptr ? static_cast<float>(xpath::doubleValue(element, "text()")) : 0.0f;
}

bool CXPathNode::readXmlBool() const {
    return element != nullptr && xpath::intValue(element, "text()") > 0;
}

void CXPathNode::readXmlFloatVector(float* values, int count) const {
    for (int i = 0; i < count; ++i) {
        values[i] = element != nullptr
                        ? static_cast<float>(xpath::doubleValue(element, "*[" + std::to_string(i + 1) + "]/text()"))
                        : 0.0f;
    }
}

void CXPathNode::writeXmlString(const std::string& text) {
    if (element == nullptr) {
        return;
    }
    TiXmlText node(text.c_str());
    TiXmlNode* last = element->LastChild();
    if (last != nullptr) {
        element->ReplaceChild(last, node);
    } else {
        element->InsertEndChild(node);
    }
}

void CXPathNode::writeXmlFloat(float value) {
    std::ostringstream stream;
    stream << value;
    writeXmlString(stream.str());
}

void CXPathNode::writeXmlInt(int value) {
    writeXmlString(std::to_string(value));
}

void CXPathNode::writeXmlBool(bool value) {
    writeXmlString(value ? "1" : "0");
}
