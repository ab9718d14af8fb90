#pragma once
// One XML document with XPath lookups, creation of missing elements along a slash-separated
// path, keyed selection among siblings and typed element access (through CXPathNode).
// Copies share the parsed document; the last copy deletes it.
#include <memory>
#include <string>
#include <vector>

#include "mv/Export.h"
#include "mv/XPathNode.h"

class TiXmlDocument;
class TiXmlElement;

class ULVO_API CXPathDocument {
public:
    CXPathDocument();
    CXPathDocument(const CXPathDocument& other);
    CXPathDocument& operator=(const CXPathDocument& other);
    ~CXPathDocument();

    bool loadFile(const std::string& path);
    // Parses the text; true in every case (hasRootNode tells whether an element came out; a text
    // nesting elements too deep gives none).
    bool loadFromString(const std::string& text);
    bool saveFile(const std::string& path) const;
    // Compact form: no indentation, no line breaks; empty without a document.
    std::string toString() const;

    bool hasRootNode() const { return root != nullptr; }
    TiXmlElement* getRootNode() const { return root; }
    CXPathNode getRootPathNode() const { return CXPathNode(root); }
    TiXmlDocument* getDocument() const;
    std::string getErrorDescription() const { return errorDescription; }

    CXPathNode findNode(const std::string& path) const;
    CXPathNode findNode(const CXPathNode& node, const std::string& path) const;
    std::vector<CXPathNode> findNodes(const std::string& path) const;
    std::vector<CXPathNode> findNodes(const CXPathNode& node, const std::string& path) const;
    // keyPath selects candidate elements, keyValue picks the first whose leading text equals
    // it, and the rest of path is walked below the chosen one.
    CXPathNode findNode(const std::string& path, const std::string& keyPath, const std::string& keyValue) const;
    CXPathNode findNode(const std::string& path, const std::string& keyPath, const int* key) const;

    CXPathNode addNode(const std::string& name);
    CXPathNode addNode(const CXPathNode& parent, const std::string& name);
    CXPathNode addNode(const CXPathNode& parent, const CXPathNode& other);
    CXPathNode addNode(const CXPathNode& other);

    // Always creates the last element of path; missing ancestors are created first.
    CXPathNode makeNode(const std::string& path);
    CXPathNode makeNode(const std::string& path, const std::string& keyPath, const std::string& keyValue);
    CXPathNode makeNode(const std::string& path, const std::string& keyPath, const int* key);
    CXPathNode findormakeNode(const std::string& path, bool flag = false);

    void removeNode(const std::string& path);
    void removeNode(const CXPathNode& context, const std::string& path);
    void removeNode(const CXPathNode& node);

private:
    void reset();

    // Shared by copies; the document is deleted with the last holder.
    std::shared_ptr<TiXmlDocument> document;
    TiXmlElement* root;
    std::string errorDescription;
};
