// Configuration lookups (the XPath layer over TinyXML) and path resolution.
#include <benchmark/benchmark.h>

#include <string>

#include "mv/Path.h"
#include "mv/XPathDocument.h"

namespace {

// User ids run from 0 to users - 1. The users follow OPTIONS, so the settings looked up below keep
// their place at any count.
std::string configText(int users) {
    std::string text = "<?xml version=\"1.0\"?><CONFIG><ULVO_BIN_DIR>/opt/engine</ULVO_BIN_DIR><OPTIONS>"
                       "<NETWORK><IP_ADDRESS>127.0.0.1</IP_ADDRESS></NETWORK><AUTOCONFIG>1</AUTOCONFIG></OPTIONS>";
    for (int i = 0; i < users; ++i) {
        text += "<USER><ID>" + std::to_string(i) + "</ID><NAME>user</NAME><HAND><SIDE>left</SIDE></HAND></USER>";
    }
    return text + "</CONFIG>";
}

void AbsoluteLookup(benchmark::State& state) {
    CXPathDocument doc;
    doc.loadFromString(configText(static_cast<int>(state.range(0))));
    // Building and loading the document stays outside the loop, so only lookup and conversion are
    // timed.
    for (auto _ : state) {
        benchmark::DoNotOptimize(doc.findNode("/CONFIG/OPTIONS/AUTOCONFIG").readXmlBool());
    }
}
BENCHMARK(AbsoluteLookup)->Arg(1)->Arg(100);

void DescendantLookup(benchmark::State& state) {
    CXPathDocument doc;
    doc.loadFromString(configText(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        // The leading "//" lets CONFIG match at any depth, so the USER subtrees are candidates
        // too, though only the root has that name.
        benchmark::DoNotOptimize(doc.findNode("//CONFIG/OPTIONS/NETWORK/IP_ADDRESS").readXmlString());
    }
}
BENCHMARK(DescendantLookup)->Arg(1)->Arg(100);

void KeyedLookup(benchmark::State& state) {
    CXPathDocument doc;
    doc.loadFromString(configText(100));
    for (auto _ : state) {
        // The 100 users have ids 0 to 99, so "77" is present; ".." climbs from ID to its USER to
        // reach HAND/SIDE.
        benchmark::DoNotOptimize(doc.findNode("/CONFIG/USER/ID/../HAND/SIDE", "/CONFIG/USER/ID", "77").exist());
    }
}
BENCHMARK(KeyedLookup);

void AliasResolution(benchmark::State& state) {
    // The aliases form a chain: benchdata leads to benchroot:data, and benchroot to /srv/game.
    MV::Path::setAlias("benchdata", "benchroot:data");
    MV::Path::setAlias("benchroot", "/srv/game");
    const MV::Path path("benchdata:levels\\one\\level.xml");
    for (auto _ : state) {
        benchmark::DoNotOptimize(path.getCanonicalForm());
    }
}
BENCHMARK(AliasResolution);

}  // namespace

BENCHMARK_MAIN();
