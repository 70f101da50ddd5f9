/*
 * Runs small scenes through the engine frame by frame and checks when things happen: the order of
 * notifications, waits of routines and delayed calls, physics steps, deferred destruction and the
 * end of handles. Components that write their notifications into a list of strings make that order
 * comparable as plain data. Further tests cover the object pool, the storing of preferences, the
 * random source and the separation of two engines in one process. Frames are 1/60 s long unless a
 * test passes its own length, and a physics step takes 0.02 s.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/EngineFixture.h"
#include "platform/Camera.h"
#include "platform/ObjectPool.h"
#include "platform/Preferences.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"
#include "platform/TweenManager.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/tween/Tween.h"

namespace sky {
namespace {

using testing::EngineFixture;

// Records every notification it gets, in order, into a shared journal.
class Probe : public Component {
  public:
    // Null until the test sets it, and notes are dropped meanwhile. AddComponent on an active
    // object runs Awake and OnEnable before it returns, so those two are lost unless the object is
    // inactive at that moment.
    std::vector<std::string>* journal = nullptr;
    std::string label = "p";
    Probe() {
        // Makes the function known by name, which is how Invoke, InvokeRepeating and CancelInvoke
        // refer to it.
        Expose("Ping", [this] { Note("Ping"); });
    }
    void Note(const std::string& what) const {
        if (journal) journal->push_back(label + "." + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

class EngineTest : public EngineFixture {
  protected:
    // The probes write into journals held by the tests: the engine goes first.
    void TearDown() override { engine_.reset(); }
    /// A fresh engine on `assets`, a temporary folder holding one template made on the fly.
    const Template& EngineWithCoin(const testing::TempDir& assets) {
        // The folder must exist before the stream opens the file, and the file must be complete
        // before the new engine asks for the template.
        std::filesystem::create_directories(assets.path() / "templates");
        std::ofstream(assets.path() / "templates/coin.json") << R"({"name": "Coin", "tag": "Item"})";
        // The new engine is built before the assignment destroys the old one. Objects and
        // references taken from the fixture's first engine are dead after this, so tests call this
        // helper before they create anything.
        engine_ = std::make_unique<Engine>(
            Engine::Options{.seed = 1, .assetsDir = assets.path(), .dataDir = data_.path()});
        return engine().resources().GetTemplate("coin");
    }
    // A member of the derived class, so it is destroyed before the base class and its engine. That
    // is why TearDown drops the engine first: OnDisable and OnDestroy notes would otherwise go
    // into a dead list.
    std::vector<std::string> j;
};

TEST_F(EngineTest, StepsRunInsideCreationAndStartPrecedesTheFirstFrameStep) {
    GameObject& o = engine().CreateObject("o");
    auto& p = o.AddComponent<Probe>();
    p.journal = &j;
    // Awake/OnEnable ran inside AddComponent before the journal was attached: add a second one.
    auto& q = o.AddComponent<Probe>();
    q.journal = &j;
    EXPECT_TRUE(j.empty());
    GameObject& child = engine().CreateObject("child", &o);
    // Switched off before the probe is added, so that Awake and OnEnable wait for the activation,
    // by which time the journal is attached.
    child.SetActive(false);
    auto& c = child.AddComponent<Probe>();
    c.label = "c";
    c.journal = &j;
    EXPECT_TRUE(j.empty()) << "nothing runs on an inactive object";
    child.SetActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    j.clear();
    // Both probes on the parent keep the default label, hence the doubled entries. All Start calls
    // come before the first Update, across objects and not just within one.
    Frames(1);
    // 1/60 s is less than one physics step: Start then Update only.
    EXPECT_EQ(
        j, (std::vector<std::string>{"p.Start", "p.Start", "c.Start", "p.Update", "p.Update", "c.Update"}));
}

TEST_F(EngineTest, DeactivatingAnAncestorDisablesDescendantsAndEndsTheirRoutines) {
    GameObject& root = engine().CreateObject("root");
    GameObject& mid = engine().CreateObject("mid", &root);
    GameObject& leaf = engine().CreateObject("leaf", &mid);
    auto& p = leaf.AddComponent<Probe>();
    p.journal = &j;
    int resumed = 0;
    // The counter is passed as a parameter and not captured: a coroutine keeps its parameters in
    // its own frame, while the captures live in the lambda object, a temporary that is gone after
    // this statement although the routine runs on.
    p.StartCoroutine([](int& n) -> Routine {
        for (;;) {
            co_await NextFrame();
            ++n;
        }
    }(resumed));
    Frames(2);
    EXPECT_EQ(resumed, 2);
    j.clear();
    // One call at the top reaches the probe two levels down. The leaf's own flag stays true, and
    // it is inactive because an ancestor is.
    root.SetActive(false);
    EXPECT_EQ(j, (std::vector<std::string>{"p.OnDisable"}));
    EXPECT_FALSE(leaf.activeInHierarchy());
    EXPECT_TRUE(leaf.activeSelf());
    // This enables the probe again but does not bring the routine back. Awake and Start are absent
    // from the list below because they run once in a component's life.
    root.SetActive(true);
    Frames(3);
    EXPECT_EQ(resumed, 2) << "the routine ended with the deactivation";
    // How many physics steps fall into three frames depends on the time left over from earlier
    // ones, so these entries are taken out before the comparison.
    std::erase(j, "p.FixedUpdate");
    EXPECT_EQ(j, (std::vector<std::string>{"p.OnDisable", "p.OnEnable", "p.Update", "p.Update", "p.Update"}));
}

TEST_F(EngineTest, RoutinesEndWithTheirObjectAfterOthersEndedAndAreFreedAfterTheirComponent) {
    GameObject& o = engine().CreateObject("o");
    auto& p = o.AddComponent<Probe>();
    int resumed = 0;
    // Has no captures, so each call gives an independent routine that refers to nothing but the
    // counter passed in.
    auto ticker = [](int& n) -> Routine {
        for (;;) {
            co_await NextFrame();
            ++n;
        }
    };
    // Ends after a single wait. With it finished and freed, the component's record of running
    // routines has seen a removal before the next one is added, and the later one must still be
    // found and stopped.
    p.StartCoroutine([]() -> Routine { co_await NextFrame(); }());
    Frames(2);  // that one ended and was freed
    p.StartCoroutine(ticker(resumed));
    Frames(1);
    ASSERT_EQ(resumed, 1);
    // Off and on again without a frame between them: the deactivation ends the routine at once,
    // not at the next frame.
    o.SetActive(false);
    o.SetActive(true);
    Frames(2);
    EXPECT_EQ(resumed, 1) << "a routine started after another ended still ends with the deactivation";
    // Destroyed while a routine waits: the routine is freed a frame later, when its component is gone.
    p.StartCoroutine(ticker(resumed));
    engine().Destroy(o);
    Frames(1);
    // Read after the frame of the destruction, since the routine may still be resumed within that
    // frame. What counts is that the number does not grow afterwards.
    const int atDestroy = resumed;
    Frames(2);
    EXPECT_EQ(resumed, atDestroy);
}

TEST_F(EngineTest, RoutinesWaitInGameTimeAndNest) {
    GameObject& o = engine().CreateObject("o");
    auto& p = o.AddComponent<Probe>();
    std::vector<double> marks;
    // Takes the engine and the list as parameters for the sake of its lifetime: it is suspended
    // across frames and reads both when it resumes.
    auto child = [](Engine& e, std::vector<double>& m) -> Routine {
        co_await WaitSeconds(0.25f);
        m.push_back(e.time().time);
    };
    bool flag = false;
    // The nested routine is handed over by value, so a copy lives in the outer coroutine's frame
    // for as long as it may be called.
    p.StartCoroutine([](Engine& e, std::vector<double>& m, bool& f, decltype(child) inner) -> Routine {
        m.push_back(e.time().time);  // runs at once, inside StartCoroutine
        co_await WaitSeconds(0.5f);
        m.push_back(e.time().time);
        co_await inner(e, m);
        co_await WaitUntil([&f] { return f; });
        m.push_back(e.time().time);
    }(engine(), marks, flag, child));
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0], 0.0);
    // 29 frames are 0.483 s, so the wait of 0.5 s still holds; the thirtieth frame ends it.
    Frames(29);
    EXPECT_EQ(marks.size(), 1u);
    Frames(1);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_NEAR(marks[1], 0.5, 1e-6);
    engine().time().timeScale = 0;
    Frames(60);
    EXPECT_EQ(marks.size(), 2u) << "waits stand still at time scale 0";
    engine().time().timeScale = 1;
    // 15 frames are the child's 0.25 s, which take game time from 0.5 to 0.75. The 60 frames at
    // time scale 0 have not shortened the wait.
    Frames(15);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_NEAR(marks[2], 0.75, 1e-6);
    // The child has ended and the outer routine now waits on the flag. Its condition is tested
    // again as frames pass, so a single frame is enough once the flag is true.
    Frames(5);
    flag = true;
    Frames(1);
    EXPECT_EQ(marks.size(), 4u);
}

TEST_F(EngineTest, DelayedCallsRepeatAndCancelInGameTime) {
    GameObject& o = engine().CreateObject("o");
    auto& p = o.AddComponent<Probe>();
    p.journal = &j;
    p.Invoke("Ping", 0.5f);
    EXPECT_TRUE(p.IsInvoking("Ping"));
    Frames(29);
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.Ping"), 0);
    Frames(1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.Ping"), 1);
    // A call made once is no longer pending after it has run, unlike a repeating one, which stays
    // until it is cancelled.
    EXPECT_FALSE(p.IsInvoking("Ping"));

    j.clear();
    p.InvokeRepeating("Ping", 0.0f, 0.5f);
    // With a delay of 0 the first call comes in this frame. It is one of the three counted below;
    // the 120 frames at time scale 0 add none.
    Frames(1);
    engine().time().timeScale = 0;
    Frames(120);
    engine().time().timeScale = 1;
    Frames(60);  // due at 0.5 and 1.0 s of game time after the start
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.Ping"), 3);
    p.CancelInvoke("Ping");
    EXPECT_FALSE(p.IsInvoking("Ping"));
    Frames(60);
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.Ping"), 3);
}

TEST_F(EngineTest, PhysicsStepsFollowScaledTime) {
    GameObject& o = engine().CreateObject("o");
    o.AddComponent<Probe>().journal = &j;
    Frames(60);  // one second: 50 steps of 0.02 s
    // A frame is shorter than a step, so it runs one step or none: 50 of the 60 frames run one,
    // and the time left over is carried along.
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.FixedUpdate"), 50);
    engine().time().timeScale = 0;
    Frames(60);
    EXPECT_EQ(std::count(j.begin(), j.end(), "p.FixedUpdate"), 50);
}

TEST_F(EngineTest, DestroyHappensAtTheEndOfTheFrameAndHandlesGoStale) {
    GameObject& o = engine().CreateObject("o");
    o.AddComponent<Probe>().journal = &j;
    ObjectHandle h = o.handle();
    engine().Destroy(o);
    // Two ways to look up one object differ here. Resolve goes by the id and finds it until the
    // frame ends, while the handle already refuses it, so code holding handles does not use an
    // object about to vanish.
    EXPECT_EQ(engine().Resolve(h.id), &o) << "still there until the frame ends";
    EXPECT_EQ(h.Get(engine()), nullptr) << "a handle stops resolving once destroy is asked";
    Frames(1);
    EXPECT_EQ(engine().Resolve(h.id), nullptr);
    EXPECT_EQ(j.back(), "p.OnDestroy");
}

TEST_F(EngineTest, AHandleLooksUpAgainOnlyOnceItsObjectIsGone) {
    GameObject& first = engine().CreateObject("first");
    GameObject* answer = &first;
    int lookups = 0;
    // The comma counts the call and then returns the current answer. Both variables are captured
    // by reference, so the test can change what the next lookup finds.
    auto find = [&] { return ++lookups, answer; };
    ObjectHandle h;
    EXPECT_EQ(h.GetOrFind(engine(), find), &first);
    EXPECT_EQ(h.GetOrFind(engine(), find), &first);
    EXPECT_EQ(lookups, 1) << "kept while it lives";
    // No frame is run after this: the request alone makes the handle look again.
    engine().Destroy(first);
    answer = nullptr;
    EXPECT_EQ(h.GetOrFind(engine(), find), nullptr);
    EXPECT_EQ(h.GetOrFind(engine(), find), nullptr);
    // One lookup for the first object and two that found nothing. A null result is not remembered,
    // so an object that appears later is found by the next call.
    EXPECT_EQ(lookups, 3) << "nothing found is not kept";
    GameObject& second = engine().CreateObject("second");
    answer = &second;
    EXPECT_EQ(h.GetOrFind(engine(), find), &second);
}

TEST_F(EngineTest, PoolReusesItsInstancesAndDestroysForeignOnes) {
    testing::TempDir assets;
    const Template& coin = EngineWithCoin(assets);
    Engine& e = engine();
    // Serves as the parent under which the pooled instance is spawned the first time; the second
    // spawn asks for no parent.
    GameObject& holder = e.CreateObject("ObjectPool");
    GameObject& a = e.pool().Spawn({.prefab = &coin, .parent = &holder, .position = {1, 2, 0}});
    EXPECT_TRUE(a.activeInHierarchy());
    EXPECT_EQ(a.parent(), &holder);
    EXPECT_EQ(a.transform().position(), (Vector3{1, 2, 0}));
    // Taken before recycling. The object itself lives on and is handed out again, so a handle that
    // still resolved would lead its holder to what is now another coin.
    ObjectHandle old = a.handle();
    e.pool().Recycle(a);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_EQ(old.Get(e), nullptr) << "recycling invalidates handles";
    GameObject& b = e.pool().Spawn({.prefab = &coin, .parent = nullptr, .position = {3, 0, 0}});
    EXPECT_EQ(&a, &b) << "the recycled instance comes back";
    EXPECT_TRUE(b.activeInHierarchy());
    EXPECT_EQ(b.transform().position(), (Vector3{3, 0, 0}));

    GameObject& foreign = e.CreateObject("foreign");
    // The id is kept because the reference is no longer usable once the frame has destroyed the
    // object.
    std::uint64_t id = foreign.id();
    e.pool().Recycle(foreign);
    e.Frame(1.0f / 60.0f);
    EXPECT_EQ(e.Resolve(id), nullptr) << "an object the pool did not make is destroyed";
}

TEST_F(EngineTest, PreparedInstancesWaitInactiveAndAreTheOnesSpawned) {
    testing::TempDir assets;
    const Template& coin = EngineWithCoin(assets);
    Engine& e = engine();
    GameObject& holder = e.CreateObject("ObjectPool");
    // Builds an instance ahead of time and leaves it inactive under the holder, so that a later
    // spawn need not build one.
    e.pool().Prepare(coin, &holder);
    ASSERT_EQ(holder.childCount(), 1);
    GameObject& made = *holder.GetChild(0);
    EXPECT_FALSE(made.activeSelf());
    EXPECT_TRUE(e.FindGameObjectsWithTag(Tag("Item")).empty()) << "a waiting instance is not in play";
    EXPECT_TRUE(e.pool().IsKept(made));
    EXPECT_EQ(e.pool().FreeCount(coin), 1);

    GameObject& out = e.pool().Spawn({.prefab = &coin, .parent = nullptr, .position = {2, 0, 0}});
    EXPECT_EQ(&out, &made);
    EXPECT_TRUE(out.activeInHierarchy());
    EXPECT_FALSE(e.pool().IsKept(out));
    // Count includes spawned instances as well as waiting ones. A spawn that built a second coin
    // would give 2.
    EXPECT_EQ(e.pool().Count(coin), 1) << "taken, not built";

    // Destroying a spawned instance directly, without recycling it, also takes it off the pool's
    // books once the frame has ended.
    e.Destroy(out);
    e.Frame(1.0f / 60.0f);
    EXPECT_EQ(e.pool().Count(coin), 0);
}

// Taken out for good: a prepared instance when there is one, else one built there and then; either way
// the pool forgets it, and recycling it destroys it.
TEST_F(EngineTest, TakenOutInstancesLeaveThePoolForGood) {
    testing::TempDir assets;
    const Template& coin = EngineWithCoin(assets);
    Engine& e = engine();
    GameObject& holder = e.CreateObject("ObjectPool");
    const std::uint64_t made = e.pool().Prepare(coin, &holder).id();
    // The order matters: the first pass uses up the one prepared instance, so the second finds the
    // pool empty and has to build.
    for (bool prepared : {true, false}) {
        SCOPED_TRACE(prepared ? "prepared" : "built");
        GameObject& out = e.pool().TakeOut({.prefab = &coin, .position = {2, 1, 0}});
        // Compares two truths: the id equals the prepared one in the first pass and differs in the
        // second.
        EXPECT_EQ(out.id() == made, prepared);
        EXPECT_TRUE(out.activeInHierarchy());
        EXPECT_EQ(out.parent(), nullptr);
        EXPECT_EQ(out.transform().position(), (Vector3{2, 1, 0}));
        EXPECT_EQ(e.pool().Count(coin), 0);
        EXPECT_FALSE(e.pool().IsSpawned(out));
        // Saved before recycling, since the pool no longer knows the object and will have it
        // destroyed at the end of the frame.
        const std::uint64_t id = out.id();
        e.pool().Recycle(out);
        e.Frame(1.0f / 60.0f);
        EXPECT_EQ(e.Resolve(id), nullptr);
        EXPECT_EQ(e.pool().FreeCount(coin), 0);
    }
}

// Without a writer thread, a frame's preference writes are committed in that frame's last step.
TEST_F(EngineTest, FrameEndsByStoringPreferencesWhenThereIsNoWriterThread) {
    // No asset is loaded here, so the empty data folder can stand for the assets folder as well.
    engine_ = std::make_unique<Engine>(Engine::Options{
        .seed = 1, .assetsDir = data_.path(), .dataDir = data_.path(), .prefsWriterThread = false});
    Preferences& prefs = engine().prefs();
    prefs.SetInt("Money", 3);
    // The write has been made but not stored. Without a thread there is no race in checking this,
    // and none in expecting it stored right after the frame.
    EXPECT_EQ(prefs.Durable(), 0u);
    Frames(1);
    EXPECT_EQ(prefs.Durable(), prefs.LastWrite());
    EXPECT_EQ(prefs.Pending(), 0u);
}

TEST_F(EngineTest, RandomDrawsStayInTheirRangesAndRepeatWithTheSeed) {
    Random a(42), b(42);
    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 2000; ++i) {
        int v = a.Range(0, 4);
        // Both generators must make the same kinds of draw in the same order; a draw left out on
        // one side would put all later ones out of step.
        ASSERT_EQ(v, b.Range(0, 4));
        ASSERT_GE(v, 0);
        // The integer range leaves out its upper end, so the largest value is 3, whereas the float
        // range below may reach its upper end.
        ASSERT_LT(v, 4);
        float f = a.Range(-1.0f, 1.0f);
        ASSERT_EQ(f, b.Range(-1.0f, 1.0f));
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        // In 2000 draws from four values both ends are all but certain to come up, and the fixed
        // seed makes the outcome the same on every run.
        sawMin |= v == 0;
        sawMax |= v == 3;
    }
    EXPECT_TRUE(sawMin && sawMax);
    EXPECT_EQ(a.Range(5, 5), 5) << "an empty range gives its minimum";
}

// Writes every notification of its object into a journal, labelled; the first Update destroys the
// object and the first contact makes a second journalling object.
class Journal : public Component {
  public:
    // The list comes in through the constructor, so Awake and OnEnable, which run inside
    // AddComponent, are recorded too.
    Journal(std::vector<std::string>* journal, std::string label)
        : journal_(journal), label_(std::move(label)) {
        Expose("Ping", [this] { Note("delayed call"); });
    }
    void Note(const std::string& what) const { journal_->push_back(label_ + "." + what); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    // Adds the pointer state to the entry, which shows whether queued input was taken in before
    // the first-frame steps.
    void Start() override { Note(engine().input().GetMouseButtonDown() ? "Start, pointer down" : "Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnTriggerEnter2D(Collider2D&) override {
        Note("OnTriggerEnter2D");
        engine().CreateObject("late").AddComponent<Journal>(journal_, "late");
    }
    void Update() override {
        Note("Update");
        // The label keeps the object made in the contact from destroying itself as well. The
        // destruction is deferred, so the remaining steps of the frame still run for this object.
        if (label_ == "a") engine().Destroy(gameObject());
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    std::vector<std::string>* journal_;
    std::string label_;
};

class JournalRenderer : public Renderer {
  public:
    // Keeps a reference, so the list must outlive the renderer.
    explicit JournalRenderer(std::vector<std::string>& journal) : journal_(journal) {}
    void Draw(Engine&) override { journal_.push_back("draw"); }

  private:
    std::vector<std::string>& journal_;
};

// One frame holding one of each kind of notification, in the order Engine.h lists.
TEST_F(EngineTest, AFrameRunsItsStepsInTheDocumentedOrder) {
    JournalRenderer renderer(j);
    engine().SetRenderer(&renderer);
    GameObject& a = engine().CreateObject("a");
    a.AddComponent<CircleCollider2D>().radius = 0.5f;
    Journal& journal = a.AddComponent<Journal>(&j, "a");
    // Has a collider but no journal, so the contact appears once in the list, from the side of a.
    engine().CreateObject("b").AddComponent<CircleCollider2D>().radius = 0.5f;  // overlaps a
    // Runs up to its first wait at once and writes its entry when the frame resumes it.
    journal.StartCoroutine([](std::vector<std::string>& out) -> Routine {
        co_await NextFrame();
        out.push_back("routine");
    }(j));
    journal.Invoke("Ping", 0);
    // Shorter than the 0.02 s frame below, so the tween completes within that one frame.
    engine().tweens().Value(a, 0, 1, 0.01f, [](float) {}).OnComplete([this] { j.push_back("tween"); });
    engine().input().Queue(Input::EventKind::Down, {10, 10});
    // Drops the Awake and OnEnable entries of the set-up, leaving just what the frame itself
    // causes.
    j.clear();

    engine().Frame(Time::kFixedDeltaTime);  // exactly one physics step
    // The renderer is a local of this test while the engine lives until TearDown, so the engine
    // must let go of it first.
    engine().SetRenderer(nullptr);
    EXPECT_EQ(j, (std::vector<std::string>{
                     "a.Start, pointer down",                // input, then first-frame steps
                     "a.FixedUpdate", "a.OnTriggerEnter2D",  // the physics step and its contacts
                     "late.Awake", "late.OnEnable", "late.Start, pointer down",  // made in the contact
                     "a.Update", "late.Update",                                  // every-frame steps
                     "routine", "a.delayed call",   // routines, then delayed calls
                     "tween", "draw",               // tweens, then drawing
                     "a.OnDisable", "a.OnDestroy",  // deferred destroys last
                 }));
}

// Tests run several engines in one process; each must keep its own world.
TEST(TwoEngines, ShareNoState) {
    sky::testing::TempDir dirA, dirB;
    Engine a({.seed = 1, .assetsDir = SKY_TEST_FIXTURES, .dataDir = dirA.path()});
    // The second engine is made with headless off, the first with the default, which the checks
    // below show to be on.
    Engine b({.seed = 1, .assetsDir = SKY_TEST_FIXTURES, .dataDir = dirB.path(), .headless = false});

    // Settings are changed on the first engine and read back on the second. A hook, platform or
    // URL list held in a global would show up there.
    a.emitterHooks().move = [](Bullet&, float) { return true; };
    a.emitterHooks().beforeShot = [](ShotController&) { return 1.0f; };
    EXPECT_EQ(b.emitterHooks().move, nullptr);
    EXPECT_EQ(b.emitterHooks().beforeShot, nullptr);

    a.os().SetPlatform(Platform::Android);
    a.os().SetPackageName("com.example.a");
    EXPECT_TRUE(a.os().OpenUrl("https://example.com/a"));
    EXPECT_TRUE(b.os().IsDesktop());
    EXPECT_EQ(b.os().PackageName(), "");
    EXPECT_TRUE(b.os().OpenedUrls().empty());
    EXPECT_TRUE(a.os().IsHeadless()) << "a headless engine opens nothing";
    EXPECT_FALSE(b.os().IsHeadless());

    // The lookups by tag, by main camera and by type are all asked of the second engine, which
    // holds no objects, so each must come back empty.
    GameObject& camera = a.CreateObject("cam");
    camera.SetTag(Tag("Player"));
    camera.AddComponent<Camera>();
    EXPECT_EQ(b.FindWithTag(Tag("Player")), nullptr);
    EXPECT_EQ(Camera::main(b), nullptr);
    EXPECT_EQ(b.FindObjectOfType<Camera>(), nullptr);
}

}  // namespace
}  // namespace sky
