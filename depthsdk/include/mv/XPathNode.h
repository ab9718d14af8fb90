#pragma once
// A light reference to one element of an XML path document. A node whose element is null
// stands for "nothing selected": reads from it give empty text, 0 or false, writes do nothing.
// A node stays valid only while its element is part of a living document.
#include <string>

#include "mv/Export.h"

class TiXmlElement;

class ULVO_API CXPathNode {
public:
    CXPathNode() : element(nullptr) {}
    explicit CXPathNode(TiXmlElement* e) : element(e) {}

    void setElement(TiXmlElement* e) { element = e; }
    TiXmlElement* getElement() const { return element; }
    TiXmlElement* getNode() const { return element; }
    bool exist() const { return element != nullptr; }

    // "/" and the element names from the top of the document down to this element.
    std::string getPath() const;
    // The element's tag; the argument is not used.
    std::string getValue(const std::string& unused = std::string()) const;

    std::string getAttribute(const std::string& name, const std::string& defaultValue) const;
    int getIntAttribute(const std::string& name, int defaultValue) const;
    float getFloatAttribute(const std::string& name, float defaultValue) const;
    void setAttribute(const std::string& name, const std::string& value);
    void setAttribute(const std::string& name, int value);
    void setDoubleAttribute(const std::string& name, double value);

    // The value of "text()" with the element as context: its first text child.
    std::string readXmlString() const;
    int readXmlInt() const;
    float readXmlFloat() const;
    // True when the text reads as an integer above 0 ("1" is true, "true" is false).
    bool readXmlBool() const;
    // Value i is the text of the element's (i + 1)-th child element ("*[i+1]/text()").
    void readXmlFloatVector(float* values, int count) const;

    // Replace the element's last child by a text node (or append one to an empty element).
    void writeXmlString(const std::string& text);
    void writeXmlFloat(float value);
    void writeXmlInt(int value);
    void writeXmlBool(bool value);

private:
    TiXmlElement* element;
};
