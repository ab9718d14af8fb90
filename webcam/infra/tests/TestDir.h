#pragma once
// Runs a test inside a fresh scratch folder: the configuration files and the profiler's CSV
// are looked for in the working directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

class ScratchDirTest : public testing::Test {
protected:
    void SetUp() override {
        m_previous = std::filesystem::current_path();
        std::string pattern = testing::TempDir() + "/vyr3dinfra_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        std::filesystem::current_path(m_dir);
    }
    void TearDown() override {
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_dir);
    }

    static void WriteText(const std::string& name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }
    static std::string ReadText(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path m_dir;
    std::filesystem::path m_previous;
};

// A configuration file setting the keys in order, path elements shared as in a hand-written
// file; a key given twice gives two params in the same element.
inline std::string ConfigXml(const std::vector<std::pair<std::string, std::string>>& entries) {
    struct Node {
        std::string name;
        std::vector<Node> children;
        std::string param, value;   // a leaf param when param is not empty
    };
    Node root{"configuration", {}, {}, {}};
    for (const auto& [key, value] : entries) {
        std::vector<std::string> parts;
        std::stringstream ss(key.substr(1));
        for (std::string part; std::getline(ss, part, '/');) parts.push_back(part);
        Node* node = &root;
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            Node* next = nullptr;
            for (Node& c : node->children) {
                if (c.param.empty() && c.name == parts[i]) next = &c;
            }
            if (next == nullptr) {
                node->children.push_back(Node{parts[i], {}, {}, {}});
                next = &node->children.back();
            }
            node = next;
        }
        node->children.push_back(Node{"param", {}, parts.back(), value});
    }
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    auto emit = [&xml](auto&& self, const Node& n, int depth) -> void {
        const std::string indent(static_cast<size_t>(depth) * 2, ' ');
        if (!n.param.empty()) {
            xml += indent + "<param name=\"" + n.param + "\" value=\"" + n.value + "\"/>\n";
            return;
        }
        xml += indent + "<" + n.name + ">\n";
        for (const Node& c : n.children) self(self, c, depth + 1);
        xml += indent + "</" + n.name + ">\n";
    };
    emit(emit, root, 0);
    return xml;
}
