#include "form_fixture.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "store/registry_api.h"

// A store that answers through another program (a Wine prefix's registry): the window calls it
// away from its own thread and stays responsive until it answers.

namespace {

using namespace std::chrono_literals;
using zelquor::store::RegHandle;
using zelquor::store::RegistryApi;
using zelquor::store::RegResult;

// The file store behind a gate that the test opens, as a slow Wine would answer.
class GatedStore final : public RegistryApi {
public:
    explicit GatedStore(std::shared_ptr<RegistryApi> inner) : inner_(std::move(inner)) {}

    void Open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    int Sets() const { return sets_; }
    bool CalledOnThisThread() const { return calledOnUiThread_; }

    RegResult CreateKey(RegHandle parent, std::string_view subKey, std::uint32_t access, RegHandle& result,
                        std::uint32_t* disposition) override {
        Wait();
        return inner_->CreateKey(parent, subKey, access, result, disposition);
    }
    RegResult OpenKey(RegHandle parent, std::string_view subKey, std::uint32_t access, RegHandle& result) override {
        Wait();
        return inner_->OpenKey(parent, subKey, access, result);
    }
    RegResult QueryValue(RegHandle key, std::string_view name, std::uint32_t& type, std::uint8_t* data,
                         std::uint32_t& size) override {
        Wait();
        return inner_->QueryValue(key, name, type, data, size);
    }
    RegResult SetValue(RegHandle key, std::string_view name, std::uint32_t type, const std::uint8_t* data,
                       std::uint32_t size) override {
        Wait();
        ++sets_;
        return inner_->SetValue(key, name, type, data, size);
    }
    RegResult DeleteValue(RegHandle key, std::string_view name) override { return inner_->DeleteValue(key, name); }
    RegResult CloseKey(RegHandle key) override { return inner_->CloseKey(key); }
    std::uint32_t ExpandEnvironmentStrings(std::string_view source, char* destination, std::uint32_t size) override {
        return inner_->ExpandEnvironmentStrings(source, destination, size);
    }
    std::string Location() const override { return "Wine prefix /scratch/prefix"; }
    bool CallsMayWait() const override { return true; }

    std::thread::id uiThread = std::this_thread::get_id();

private:
    void Wait() {
        if (std::this_thread::get_id() == uiThread) calledOnUiThread_ = true;
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }

    std::shared_ptr<RegistryApi> inner_;
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    std::atomic<int> sets_{0};
    std::atomic<bool> calledOnUiThread_{false};
};

class WaitingStoreTest : public FormTest {
protected:
    void SetUp() override {
        MakeStoreDirectory();
        std::ofstream(storeFile) << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Gaming "
                                    "Zone\\Chat]\n\"FontColor\"=dword:00000010\n";
        gate = std::make_shared<GatedStore>(std::shared_ptr<RegistryApi>(zelquor::store::OpenFileRegistry(storeFile)));
        StartWindow([gate = gate] { return std::make_unique<zelquor::store::clsRegistry>(gate); });
    }
    void TearDown() override {
        gate->Open();  // the worker ends with the window; nothing it was asked for is dropped
        FormTest::TearDown();
    }
    void Apply(const std::string& typed) {
        text("Text3").type(typed);
        form->headlessCommandButton("cmdChange").click();
    }
    std::string StoreText() {
        std::ifstream in(storeFile);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::shared_ptr<GatedStore> gate;
};

TEST_F(WaitingStoreTest, TheWindowStartsBeforeTheStoreAnswersAndShowsTheAnswerWhenItComes) {
    EXPECT_TRUE(form->shown());
    EXPECT_EQ(text("txtbefore").text(), "");
    gate->Open();
    ASSERT_TRUE(form->runUiWork(10s));
    EXPECT_EQ(text("txtbefore").text(), "16");
    EXPECT_FALSE(gate->CalledOnThisThread());
}

TEST_F(WaitingStoreTest, AnApplyShowsBusyTakesNoSecondApplyThenSaysWhatHappened) {
    Apply("255");
    EXPECT_TRUE(form->busy());
    EXPECT_TRUE(form->messages().empty()) << "the box waits for the store's answer";
    Apply("65280");  // a second press while the first is stored
    bar("SRed").setValue(7);
    EXPECT_EQ(text("Text3").text(), "7") << "the window still takes every other event";

    gate->Open();
    while (form->messages().empty()) ASSERT_TRUE(form->runUiWork(10s));
    EXPECT_FALSE(form->busy());
    ASSERT_EQ(form->messages().size(), 1u);
    EXPECT_EQ(form->messages()[0].title, "Font Color Changed");
    EXPECT_EQ(gate->Sets(), 1);
    EXPECT_NE(StoreText().find("\"FontColor\"=dword:000000ff\n"), std::string::npos) << StoreText();
    EXPECT_FALSE(gate->CalledOnThisThread());

    Apply("65280");  // once the box is closed, the next apply is taken
    while (form->messages().size() < 2) ASSERT_TRUE(form->runUiWork(10s));
    EXPECT_NE(StoreText().find("\"FontColor\"=dword:0000ff00\n"), std::string::npos) << StoreText();
}

TEST_F(WaitingStoreTest, AnApplyAskedForIsStoredEvenWhenTheWindowClosesFirst) {
    Apply("255");
    std::thread opener([gate = gate] {
        std::this_thread::sleep_for(50ms);
        gate->Open();
    });
    window.reset();  // waits for the store, which answers meanwhile
    opener.join();
    EXPECT_EQ(gate->Sets(), 1);
    EXPECT_NE(StoreText().find("\"FontColor\"=dword:000000ff\n"), std::string::npos) << StoreText();
    form->processPendingEvents();  // the answer for a window that is gone is dropped
    EXPECT_TRUE(form->messages().empty());
}

TEST_F(WaitingStoreTest, TheApplyButtonNamesWhereItStores) {
    EXPECT_EQ(form->headlessCommandButton("cmdChange").toolTip(), "Stores FontColor in Wine prefix /scratch/prefix");
}

}  // namespace
