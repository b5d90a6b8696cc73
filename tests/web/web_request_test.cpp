// SPDX-License-Identifier: MIT
// Web requests against a loopback server: documents and pictures arrive on a later frame, and
// every limit (size caps, timeouts, redirects, schemes, picture sizes) ends a request with an
// error instead of a result.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "common/scratch_dir.h"
#include "platform/web.h"
#include "web/tls_certificate.h"
#include "web/web_fixture.h"

namespace ts::testing {
namespace {

// A PNG header claiming `w` x `h` pixels, with nothing behind it.
std::string PngHeader(std::uint32_t w, std::uint32_t h) {
  // Starting from a real 1x1 picture gives a valid signature and header layout. Only the two size
  // fields are overwritten below, so the stored checksum is still the one for 1x1.
  std::string s = PngBytes(1, 1);
  for (int i = 0; i < 4; ++i) {
    // PNG keeps the width at byte 16 and the height at byte 20, highest byte first. A width of
    // 4096 is 0x00001000, so the shifts by 24, 16, 8 and 0 write 00 00 10 00.
    s[16 + i] = static_cast<char>((w >> (24 - 8 * i)) & 0xff);
    s[20 + i] = static_cast<char>((h >> (24 - 8 * i)) & 0xff);
  }
  return s;
}

class WebRequestTest : public WebTest {
 protected:
  void SetUp() override {
    auto& s = server_.server();
    s.Get("/doc.xml", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<GameData/>", "text/xml");
    });
    s.Get("/pic.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(PngBytes(3, 2), "image/png");
    });
    // The hold has to outlast the fixture's total timeout of 0.5, so that the client gives up
    // before the body is sent.
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      server_.Hold(10);
      res.set_content("late", "text/plain");
    });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      // One byte past the 262144 that a text answer may hold, so an off-by-one in the cap would
      // show.
      res.set_content(std::string(256 * 1024 + 1, 'x'), "text/plain");
    });
    // No length up front: the cap has to stop the stream itself.
    s.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [this](std::size_t, httplib::DataSink& sink) {
        static const std::string chunk(64 * 1024, 'y');
        // The provider is called again after each chunk, until it returns false. That happens when
        // the server is released or the write fails because the client has hung up. At 64 KiB a
        // chunk, 32 chunks reach the 2097152-byte picture cap exactly and the next one passes it.
        return !server_.released() && sink.write(chunk.data(), chunk.size());
      });
    });
    // Counts down to zero, so the number in the address is the number of redirects: /hop/3 goes
    // through /hop/2 and /hop/1 to /hop/0, which answers.
    s.Get(R"(/hop/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      const int n = std::stoi(req.matches[1]);
      if (n == 0)
        res.set_content("arrived", "text/plain");
      else
        res.set_redirect(server_.Url("/hop/" + std::to_string(n - 1)));
    });
    s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/passwd");
    });
    s.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("ftp://127.0.0.1/x");
    });
    s.Get("/bad.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(PngHeader(8, 8), "image/png");  // its header's checksum no longer fits
    });
    // The content type claims a PNG while the body is HTML, so the refusal has to come from the
    // bytes and not from the type the server states.
    s.Get("/text.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html>not a picture</html>", "image/png");
    });
    // Only the width is over the limit, and the body is tiny, so the byte cap cannot be what
    // refuses it. The checksum is wrong here too, yet the test expects the size error, which means
    // the size is checked before decoding.
    s.Get("/huge.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(PngHeader(4096, 16), "image/png");
    });
    // A fatal failure here keeps the test body from running against a server that never came up.
    ASSERT_TRUE(server_.Start());
  }
};

TEST_F(WebRequestTest, ADocumentArrivesOnALaterFrameNotTheOneThatAskedForIt) {
  WebRequestPtr r = Web::GetText(server_.Url("/doc.xml"));
  // No frame has been stepped since the request was made, so it must still be pending however
  // quickly the server answers.
  EXPECT_FALSE(r->isDone());
  Finish(r);
  ASSERT_TRUE(r->ok()) << r->error();
  EXPECT_EQ(r->text(), "<GameData/>");
  EXPECT_EQ(r->responseCode(), 200);
  EXPECT_EQ(r->texture(), nullptr);
}

// The sides differ, 3 by 2, so a swap of width and height would be caught.
TEST_F(WebRequestTest, APictureIsDecodedIntoATexture) {
  WebRequestPtr r = Web::GetTexture(server_.Url("/pic.png"));
  Finish(r);
  ASSERT_TRUE(r->ok()) << r->error();
  ASSERT_NE(r->texture(), nullptr);
  EXPECT_EQ(r->texture()->width(), 3);
  EXPECT_EQ(r->texture()->height(), 2);
}

TEST_F(WebRequestTest, EveryLimitEndsTheRequestWithAnError) {
  struct Case {
    const char* path;
    WebRequestKind kind;
    // A fragment looked for in the error text. Where its first letter is left off, it matches with
    // or without a capital.
    const char* error_part;
  } cases[] = {
      {"/slow", WebRequestKind::Text, "imeout"},
      {"/big", WebRequestKind::Text, "larger than 262144 bytes"},
      {"/endless", WebRequestKind::Picture, "larger than 2097152 bytes"},
      {"/missing", WebRequestKind::Text, "HTTP status 404"},
      {"/to-file", WebRequestKind::Text, "nsupported protocol"},
      {"/to-ftp", WebRequestKind::Text, "nsupported protocol"},
      {"/huge.png", WebRequestKind::Picture, "larger than 2048x2048"},
      {"/text.png", WebRequestKind::Picture, "not a PNG picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    WebRequestPtr r = c.kind == WebRequestKind::Text ? Web::GetText(server_.Url(c.path))
                                                     : Web::GetTexture(server_.Url(c.path));
    Finish(r);
    // Finish also returns when its own five seconds run out, so this tells a request that ended
    // with an error from one still pending.
    ASSERT_TRUE(r->isDone());
    EXPECT_FALSE(r->ok());
    EXPECT_NE(r->error().find(c.error_part), std::string::npos) << r->error();
    // Some of these answers were partly received before they were cut off; none of that may reach
    // the caller.
    EXPECT_TRUE(r->text().empty());
    EXPECT_EQ(r->texture(), nullptr);
  }
  // Each request has ended by now, so whatever the failed ones had buffered must have been given
  // back.
  EXPECT_EQ(web_->bufferedBytes(), 0u);
}

TEST_F(WebRequestTest, ThreeRedirectsAreFollowedAndAFourthIsNot) {
  WebRequestPtr three = Web::GetText(server_.Url("/hop/3"));
  Finish(three);
  EXPECT_TRUE(three->ok()) << three->error();
  EXPECT_EQ(three->text(), "arrived");
  WebRequestPtr four = Web::GetText(server_.Url("/hop/4"));
  Finish(four);
  EXPECT_FALSE(four->ok());
  EXPECT_NE(four->error().find("edirect"), std::string::npos) << four->error();
}

TEST_F(WebRequestTest, ADamagedPictureLeavesNoTextureAndAWarning) {
  // The claimed 8x8 is within the size limit and the signature is intact, so this one gets as far
  // as the decoder and fails there.
  WebRequestPtr r = Web::GetTexture(server_.Url("/bad.png"));
  Finish(r);
  EXPECT_FALSE(r->ok());
  EXPECT_NE(r->error().find("picture cannot be decoded"), std::string::npos) << r->error();
  EXPECT_EQ(r->texture(), nullptr);
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "/bad.png: not a readable PNG picture"));
}

TEST_F(WebRequestTest, OnlyWebLinksAreFetchedAndFileLinksOnlyFromTheBundledFolder) {
  // No local root is set yet, so the file link has no folder it could be allowed from. The last
  // link has a web scheme but no host.
  for (const char* link : {"javascript:alert(1)", "file:///etc/passwd", "ftp://127.0.0.1/x",
                           "no link at all", "http://"}) {
    SCOPED_TRACE(link);
    WebRequestPtr r = Web::GetText(link);
    Finish(r);
    EXPECT_FALSE(r->ok());
    EXPECT_TRUE(r->text().empty());
  }
  const ScratchDir scratch("ts-web-root");
  const auto& root = scratch.path();
  std::filesystem::create_directories(root / "inside");
  // The temporary stream closes at the end of the statement, so the contents are written out
  // before any request reads them.
  std::ofstream(root / "inside" / "doc.xml") << "<games/>";
  std::ofstream(root / "secret.txt") << "secret";
  web_->SetLocalRoot(root / "inside");
  WebRequestPtr inside = Web::GetText("file://" + (root / "inside" / "doc.xml").string());
  // Joining paths does not resolve the "..", so this link still begins with the allowed folder's
  // path although it leads to secret.txt beside it. Comparing prefixes alone would let it through.
  WebRequestPtr escape = Web::GetText("file://" + (root / "inside" / ".." / "secret.txt").string());
  // Both requests are already under way; the frames run while waiting for the first serve the
  // second too.
  Finish(inside);
  Finish(escape);
  EXPECT_TRUE(inside->ok()) << inside->error();
  EXPECT_EQ(inside->text(), "<games/>");
  EXPECT_FALSE(escape->ok());
  EXPECT_TRUE(escape->text().empty());
}

TEST_F(WebRequestTest, APipeOrAFolderInTheBundledFolderIsRefusedNotWaitedOn) {
  const ScratchDir scratch("ts-web-root-odd");
  const auto& root = scratch.path();
  std::filesystem::create_directories(root / "folder.xml");
  // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody does
  // here. If that happened on the thread stepping frames, Finish would never get back to its time
  // check.
  ASSERT_EQ(::mkfifo((root / "pipe.xml").c_str(), 0600), 0);
  web_->SetLocalRoot(root);
  for (const char* name : {"pipe.xml", "folder.xml"}) {
    SCOPED_TRACE(name);
    WebRequestPtr r = Web::GetText("file://" + (root / name).string());
    Finish(r);
    EXPECT_FALSE(r->ok());
    EXPECT_EQ(r->error(), "file cannot be read");
  }
}

TEST_F(WebRequestTest, WithTheNetworkOffNothingIsFetched) {
  web_->SetNetworkMode(engine::NetworkMode::Off);
  EXPECT_FALSE(Web::IsReachable());
  WebRequestPtr r = Web::GetText(server_.Url("/doc.xml"));
  // No Finish here: with the network off, the request is already over when GetText returns.
  EXPECT_TRUE(r->isDone());
  EXPECT_FALSE(r->ok());
  web_->SetNetworkMode(engine::NetworkMode::On);
  EXPECT_TRUE(Web::IsReachable());
}

TEST_F(WebRequestTest, ARoutineAwaitsARequestWithoutHoldingAFrame) {
  struct Fetcher : Component {
    std::string got;
    int frames_waited = 0;
    std::string url;
    Routine Fetch() {
      WebRequestPtr r = Web::GetText(url);
      // The routine is suspended here while frames go on. Its own pointer keeps the request alive
      // until it resumes and reads the text.
      co_await Web::Wait(r);
      got = r->text();
    }
    void Update() override {
      // Counts the frames that ran before the text arrived; at least one shows that waiting did
      // not hold up the game.
      if (got.empty()) ++frames_waited;
    }
  };
  auto* f = CreateObject("fetcher")->AddComponent<Fetcher>();
  // The routine reads the address when its body runs, so it is set before the routine starts.
  f->url = server_.Url("/doc.xml");
  f->StartCoroutine(f->Fetch());
  // The request is local to the routine, so Finish cannot be used. The cap on rounds ends the loop
  // if the text stays empty, as it would after a failure.
  for (int i = 0; i < 2000 && f->got.empty(); ++i) {
    ctx_.StepFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(f->got, "<GameData/>");
  EXPECT_GE(f->frames_waited, 1);
}

TEST_F(WebRequestTest, APictureIsKeptNoLargerThanWhereItIsShown) {
  const std::string wide = PngBytes(2048, 1024);
  // The handler keeps its own copy of the bytes because the server belongs to the fixture and
  // outlives this test's locals.
  server_.server().Get("/wide.png", [wide](const httplib::Request&, httplib::Response& res) {
    res.set_content(wide, "image/png");
  });
  web_->settings().connect_timeout = 10;
  web_->settings().total_timeout = 10;
  // The tighter side decides the scale: 560/2048 is about 0.273 and 300/1024 about 0.293, so the
  // width rules and the height becomes 1024 x 560/2048 = 280.
  WebRequestPtr r = Web::GetTexture(server_.Url("/wide.png"), 560, 300);
  Finish(r, 20);  // the decode of a 2048-wide picture is slow on a loaded machine
  ASSERT_TRUE(r->ok()) << r->error();
  ASSERT_NE(r->texture(), nullptr);
  EXPECT_EQ(r->texture()->width(), 560);  // its shape kept: 2 to 1
  EXPECT_EQ(r->texture()->height(), 280);
  EXPECT_EQ(r->texture()->pixels()[0], 200);  // averaged, not blackened
  // The reduced picture is what counts, 627200 bytes, and not the 8 MiB of the full-size decode.
  EXPECT_EQ(web_->pictureBytes(), 560u * 280 * 4);
  // A small one is kept as it is.
  WebRequestPtr small = Web::GetTexture(server_.Url("/pic.png"), 560, 300);
  Finish(small, 20);
  ASSERT_TRUE(small->ok());
  EXPECT_EQ(small->texture()->width(), 3);
}

TEST_F(WebRequestTest, RemotePicturesShareOneMemoryBudget) {
  // Eleven pictures of a few kilobytes each that decode to 2048 x 2048 (16 MiB) apiece.
  const std::string big = PngBytes(2048, 2048);
  server_.server().Get(R"(/big(\d+).png)", [big](const httplib::Request&, httplib::Response& res) {
    res.set_content(big, "image/png");
  });
  web_->settings().picture_budget = 40u << 20;
  web_->settings().connect_timeout = 10;
  web_->settings().total_timeout = 10;
  std::vector<WebRequestPtr> asked;
  for (int i = 0; i < 11; ++i) {
    // Keeping the pointers keeps the textures alive, and with them their share of the budget.
    asked.push_back(Web::GetTexture(server_.Url(fmt::format("/big{}.png", i))));
    // Each request ends before the next is made, so the budget is used up in a known order.
    Finish(asked.back(), 20);
    ASSERT_TRUE(asked.back()->isDone());
    // Two pictures take 32 MiB of the 40; a third would need 48. It and all later ones are refused
    // while the first two are held.
    if (i < 2)
      EXPECT_TRUE(asked.back()->ok()) << i << ": " << asked.back()->error();
    else
      EXPECT_NE(asked.back()->error().find("memory budget of 40 MiB"), std::string::npos)
          << i << ": " << asked.back()->error();
  }
  EXPECT_LE(web_->pictureBytes(), 40u << 20);
  // Pictures the game lets go give their room back.
  asked.clear();
  // The room comes back as soon as the last pointers go, without another frame being run.
  EXPECT_EQ(web_->pictureBytes(), 0u);
  WebRequestPtr again = Web::GetTexture(server_.Url("/big0.png"));
  Finish(again, 20);
  EXPECT_TRUE(again->ok()) << again->error();
  // At the size it is shown, all eleven fit.
  std::vector<WebRequestPtr> shown;
  for (int i = 0; i < 11; ++i) {
    shown.push_back(Web::GetTexture(server_.Url(fmt::format("/big{}.png", i)), 560, 300));
    Finish(shown.back(), 20);
    EXPECT_TRUE(shown.back()->ok()) << i << ": " << shown.back()->error();
  }
  // The full-size picture in `again` is still held and counts 16777216 bytes. The square ones are
  // limited by the height of 300, so each is 300x300 and takes 360000 bytes, for a total of
  // 20737216.
  EXPECT_EQ(web_->pictureBytes(), 2048u * 2048 * 4 + 11u * 300 * 300 * 4);
}

// An https server on 127.0.0.1 that the game's web service trusts, beside the plain one.
class SecureRedirectTest : public WebTest {
 protected:
  void SetUp() override {
    // Side by side, another test's certificate written over this one's would leave the server
    // holding a key that does not match the certificate the client trusts.
    scratch_ = std::make_unique<ScratchDir>("ts-loopback-tls");
    cert_ = (scratch_->path() / "cert.pem").string();
    const std::string key = (scratch_->path() / "key.pem").string();
    ASSERT_TRUE(WriteLoopbackCertificate(cert_, key));
    secure_ = std::make_unique<engine::LoopbackServer>(cert_, key);
    // The client is given the very certificate the server presents, so the handshake can be
    // verified without any outside authority.
    web_->settings().ca_file = cert_;
    // A TLS handshake on a loaded machine can take longer than the fixture's short timeouts,
    // which are there for tests that watch a request expire; this one is about where it lands.
    web_->settings().connect_timeout = 10;
    web_->settings().total_timeout = 10;
    // Both servers offer /doc.xml with different text, so the body shows which of them answered.
    auto& plain = server_.server();
    plain.Get("/doc.xml", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<GameData>plain</GameData>", "text/xml");
    });
    plain.Get("/up", [this](const httplib::Request&, httplib::Response& res) {
      // The address is built when a request comes in, by which time both servers have been
      // started.
      res.set_redirect(secure_->Url("/doc.xml"));
    });
    auto& s = secure_->server();
    s.Get("/doc.xml", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<GameData>secure</GameData>", "text/xml");
    });
    s.Get("/down", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(server_.Url("/doc.xml"));
    });
    s.Get("/along", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(secure_->Url("/doc.xml"));
    });
    ASSERT_TRUE(server_.Start());
    ASSERT_TRUE(secure_->Start());
  }
  void TearDown() override { secure_->Stop(); }

  // Members are destroyed in reverse order, so the server goes before the folder that holds its
  // certificate and key.
  std::unique_ptr<ScratchDir> scratch_;
  std::string cert_;
  std::unique_ptr<engine::LoopbackServer> secure_;
};

TEST_F(SecureRedirectTest, AnHttpsDocumentIsNeverRedirectedToPlainHttp) {
  // Staying on https and moving up from http to https are allowed; only the step down is refused.
  const struct {
    std::string url;
    const char* text;  // nullptr: refused
  } cases[] = {
      {secure_->Url("/doc.xml"), "<GameData>secure</GameData>"},
      {secure_->Url("/along"), "<GameData>secure</GameData>"},
      {server_.Url("/up"), "<GameData>secure</GameData>"},
      {secure_->Url("/down"), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    WebRequestPtr r = Web::GetText(c.url);
    Finish(r, 20);
    ASSERT_TRUE(r->isDone());
    if (c.text) {
      EXPECT_TRUE(r->ok()) << r->error();
      EXPECT_EQ(r->text(), c.text);
    } else {
      EXPECT_FALSE(r->ok());
      EXPECT_TRUE(r->text().empty()) << r->text();
      // The same wording as for redirects to file and ftp: the refusal is about the scheme. A mere
      // failure to connect would not pass.
      EXPECT_NE(r->error().find("nsupported protocol"), std::string::npos) << r->error();
    }
  }
}

}  // namespace
}  // namespace ts::testing
