// URL parsing, RFC 3986 resolution and percent-encoding.
#include <gtest/gtest.h>

#include "foundation/URL.h"

using namespace foundation;

TEST(URL, ComponentsOfAFullURL) {
    auto url = URL::URLWithString("https://ann:s%40cret@example.org:8443/api/events/Caf%C3%A9.json?fields=id,revision#top");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->user(), "ann");
    EXPECT_EQ(url->password(), "s@cret");
    EXPECT_EQ(url->host(), "example.org");
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->path(), "/api/events/Caf\u00e9.json");
    EXPECT_EQ(url->query(), "fields=id,revision");
    EXPECT_EQ(url->fragment(), "top");
    EXPECT_EQ(url->lastPathComponent(), "Caf\u00e9.json");
    EXPECT_EQ(url->pathExtension(), "json");

    auto bare = URL::URLWithString("http://example.org");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->path(), "");
    EXPECT_FALSE(bare->port());
    EXPECT_FALSE(bare->query());
    EXPECT_EQ(URL::URLWithString("http://h/a/b/")->path(), "/a/b");
    EXPECT_EQ(URL::URLWithString("http://h/a/b/")->lastPathComponent(), "b");
    EXPECT_EQ(URL::URLWithString("http://[::1]:80/x")->host(), "[::1]");
}

TEST(URL, MalformedTextGivesNoURL) {
    for (const char* bad : {"", "http://a b/", "http://h/%zz", "http://h/%4", "1http://h", "http://h:port/",
                            "http://h:99999/", "http://h/a#b#c", "http://h/\xc3\xa9", "http://h/<x>"}) {
        EXPECT_FALSE(URL::URLWithString(bad)) << bad;
    }
    // A relative reference on its own is a URL without scheme.
    auto relative = URL::URLWithString("a/b?x=1");
    ASSERT_TRUE(relative);
    EXPECT_FALSE(relative->scheme());
    EXPECT_EQ(relative->absoluteString(), "a/b?x=1");
}

TEST(URL, ResolvesTheExamplesOfRFC3986) {
    auto base = URL::URLWithString("http://a/b/c/d;p?q");
    ASSERT_TRUE(base);
    const std::pair<const char*, const char*> examples[] = {
        {"g:h", "g:h"},           {"g", "http://a/b/c/g"},         {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"}, {"/g", "http://a/g"},             {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"}, {"g?y", "http://a/b/c/g?y"},   {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"}, {";x", "http://a/b/c/;x"},      {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},    {"..", "http://a/b/"},            {"../g", "http://a/b/g"},
        {"../..", "http://a/"},    {"../../g", "http://a/g"},        {"../../../g", "http://a/g"},
        {"/./g", "http://a/g"},    {"g;x=1/../y", "http://a/b/c/y"}, {"g?y/./x", "http://a/b/c/g?y/./x"},
    };
    for (const auto& [reference, expected] : examples) {
        auto url = URL::URLWithString(reference, *base);
        ASSERT_TRUE(url) << reference;
        EXPECT_EQ(url->absoluteString(), expected) << reference;
        EXPECT_EQ(url->relativeString(), reference);
    }
    // A resolved path starting "//" must not print as an authority.
    auto odd = URL::URLWithString("http:/..//evil/x", *base);
    ASSERT_TRUE(odd);
    EXPECT_FALSE(odd->host());
    EXPECT_FALSE(URL::URLWithString(odd->absoluteString())->host());

    auto resolved = URL::URLWithString("../g?y", *base);
    EXPECT_EQ(resolved->host(), "a");
    EXPECT_EQ(resolved->path(), "/b/g");
    EXPECT_EQ(resolved->baseURL()->absoluteString(), "http://a/b/c/d;p?q");
}

TEST(URL, FileURLsAndAppendedComponents) {
    URL file = URL::fileURLWithPath("/tmp/My Files/notes.txt");
    EXPECT_EQ(file.absoluteString(), "file:///tmp/My%20Files/notes.txt");
    EXPECT_TRUE(file.isFileURL());
    EXPECT_FALSE(file.host());
    EXPECT_EQ(file.path(), "/tmp/My Files/notes.txt");
    EXPECT_EQ(URL::fileURLWithPath("/tmp/dir", true).absoluteString(), "file:///tmp/dir/");

    auto api = URL::URLWithString("https://h/api?x=1");
    EXPECT_EQ(api->URLByAppendingPathComponent("events/a b").absoluteString(), "https://h/api/events/a%20b?x=1");
    EXPECT_EQ(URL::URLWithString("https://h")->URLByAppendingPathComponent("x").absoluteString(), "https://h/x");
    EXPECT_EQ(URL::URLWithString("https://h/d/")->URLByAppendingPathComponent("x").absoluteString(), "https://h/d/x");
}

TEST(URL, PercentEncodingHelpers) {
    auto queryValue = AllowedCharacters::urlQueryAllowed().removing(":#[]@!$&'()*+,;=");
    EXPECT_EQ(percentEncode("a b&c=d/\u00e9", queryValue), "a%20b%26c%3Dd/%C3%A9");
    EXPECT_EQ(percentEncode("a/b c", AllowedCharacters::urlPathAllowed()), "a/b%20c");
    EXPECT_EQ(percentDecode("a%20b%26%C3%A9"), "a b&\u00e9");
    EXPECT_FALSE(percentDecode("50%"));
    EXPECT_FALSE(percentDecode("%zz"));
    EXPECT_FALSE(percentDecode("%C3"));  // not UTF-8 once decoded
}

TEST(URL, OriginIsSchemeHostAndPort) {
    auto url = [](const char* text) { return *foundation::URL::URLWithString(text); };
    const auto root = url("https://Services.Example.com/api/v1/");
    EXPECT_TRUE(root.isSameOriginAs(url("HTTPS://services.example.com:443/feeds/1/reports.rss")));
    EXPECT_TRUE(root.isSameOriginAs(url("https://services.example.com/files/maps/a.svg?x=1")));
    EXPECT_FALSE(root.isSameOriginAs(url("http://services.example.com/api/v1/")));
    EXPECT_FALSE(root.isSameOriginAs(url("https://services.example.com:8443/api/v1/")));
    EXPECT_FALSE(root.isSameOriginAs(url("https://cdn.example.com/api/v1/")));
    EXPECT_FALSE(root.isSameOriginAs(url("https://services.example.com.evil.test/api/")));
    EXPECT_TRUE(url("http://127.0.0.1/x").isSameOriginAs(url("http://127.0.0.1:80/y")));
    // Without scheme or host there is no origin to share.
    EXPECT_FALSE(url("/api/v1/").isSameOriginAs(url("/api/v1/")));
}
