/*
 * Exercises the engine's object model as game code uses it: copying object trees, weak references,
 * activation, component searches, events and scene loading. The tests build small hierarchies with
 * GameObject::Create, act on them and compare pointers, counters or call lists. Most run on the
 * engine fixture, because they need live objects or frames; the first event test uses plain Event
 * values and does without it. Scene changes requested through LoadScene or LoadSceneAsync take
 * effect only once Frames runs, so the checks before and after that call differ on purpose.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

// Holds a reference in each shape the copy has to remap: to a Transform, to another component of
// its own type, and inside a vector.
class Link : public Behaviour {
public:
    Ref<Transform> target;
    Ref<Link> peer;
    std::vector<Ref<GameObject>> list;
    int value = 0;
    // Shared by every Link in the process and not reset between tests, so a test that reads it
    // must zero it first.
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
};

using ObjectTest = testing_support::EngineTest;

TEST_F(ObjectTest, InstantiateRemapsReferencesInsideTheCopiedTree) {
    auto* outside = GameObject::Create("outside");
    auto* root = GameObject::Create("root");
    auto* child = GameObject::Create("child", root->transform());
    auto* grandchild = GameObject::Create("grandchild", child->transform());
    auto* a = root->AddComponent<Link>();
    auto* b = grandchild->AddComponent<Link>();
    a->target = grandchild->transform();
    a->peer = b;
    a->list = {Ref<GameObject>(child), Ref<GameObject>(outside)};
    a->value = 7;
    b->peer = a;
    b->target = outside->transform();
    // Drops whatever a and b counted when they were added, so the 2 below belongs to the copies
    // alone.
    Link::awakes = 0;

    GameObject* copy = Instantiate(root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Link::awakes, 2);  // the copies woke on return
    auto* ca = copy->GetComponent<Link>();
    // The path starts below the copy, so the root's own name is not part of it.
    Transform* cg = copy->transform()->Find("child/grandchild");
    ASSERT_NE(cg, nullptr);
    auto* cb = cg->GetComponent<Link>();
    ASSERT_NE(cb, nullptr);
    EXPECT_NE(ca, a);
    EXPECT_EQ(ca->value, 7);
    EXPECT_EQ(ca->target.get(), cg);  // inside the tree: the copy
    EXPECT_EQ(ca->peer.get(), cb);
    EXPECT_EQ(cb->peer.get(), ca);
    EXPECT_EQ(ca->list[0].get(), cg->parent()->gameObject());
    EXPECT_EQ(ca->list[1].get(), outside);  // outside the tree: kept
    EXPECT_EQ(cb->target.get(), outside->transform());
    // The original is untouched.
    EXPECT_EQ(a->peer.get(), b);
    EXPECT_EQ(a->target.get(), grandchild->transform());
}

// Instantiating a component copies the GameObject it sits on and hands back the matching component
// of that new object.
TEST_F(ObjectTest, RefReadsNullAfterDestroyAndInstantiateOfAComponentReturnsTheCopy) {
    auto* go = GameObject::Create("x");
    auto* l = go->AddComponent<Link>();
    Link* copy = Instantiate(l);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->gameObject(), go);
    // Taken before the destruction; afterwards the raw pointer dangles and only the Ref may be
    // asked.
    Ref<Link> ref(copy);
    Object::DestroyImmediate(copy->gameObject());
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(ObjectTest, SetActiveCascadesEnableAndDisable) {
    struct Count : Behaviour {
        int enables = 0, disables = 0;
        void OnEnable() override { ++enables; }
        void OnDisable() override { ++disables; }
    };
    auto* root = GameObject::Create("root");
    auto* child = GameObject::Create("child", root->transform());
    auto* c = child->AddComponent<Count>();
    EXPECT_EQ(c->enables, 1);
    root->SetActive(false);
    EXPECT_EQ(c->disables, 1);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    // The child is already inactive through its root, so this adds no OnDisable; it only keeps the
    // child off when the root returns.
    child->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(c->enables, 1);  // still inactive itself
    child->SetActive(true);
    EXPECT_EQ(c->enables, 2);
    c->set_enabled(false);
    // Two in all: one from the root going inactive, one from disabling the behaviour itself.
    EXPECT_EQ(c->disables, 2);
    EXPECT_EQ(root->GetComponentInChildren<Count>(), c);  // a disabled behaviour is still a component
}

TEST_F(ObjectTest, GetComponentsInChildrenAndParentsRespectInactive) {
    auto* root = GameObject::Create("root");
    auto* a = GameObject::Create("a", root->transform());
    auto* b = GameObject::Create("b", a->transform());
    auto* la = a->AddComponent<Link>();
    auto* lb = b->AddComponent<Link>();
    EXPECT_EQ(root->GetComponentsInChildren<Link>().size(), 2u);
    b->SetActive(false);
    EXPECT_EQ(root->GetComponentsInChildren<Link>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Link>(true).size(), 2u);
    EXPECT_EQ(lb->GetComponentInParent<Link>(), la);  // b itself is inactive
    EXPECT_EQ(lb->GetComponentInParent<Link>(true), lb);
    // The search begins at the object itself, not at its parent.
    EXPECT_EQ(la->GetComponentInParent<Link>(), la);
    // Counts over all loaded objects, so a Link left behind by an earlier test would break these
    // numbers.
    EXPECT_EQ(FindObjectsOfType<Link>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Link>(true).size(), 2u);
}

TEST(EventTest, HandlersRunInOrderAndCanBeRemovedWhileFiring) {
    Event<int> ev;
    std::vector<std::string> calls;
    // Declared before the handler, which captures it by reference and uses it only after Add has
    // filled it in.
    EventToken second;
    ev.Add([&](int v) { calls.push_back("first " + std::to_string(v)); });
    second = ev.Add([&](int) {
        calls.push_back("second");
        second.Remove();  // removes itself
    });
    EventToken third;
    third = ev.Add([&](int) { calls.push_back("third"); });
    ev.Add([&](int) {
        calls.push_back("fourth");
        ev.Add([&](int) { calls.push_back("added"); });  // runs from the next raise
    });
    ev.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second", "third", "fourth"}));
    calls.clear();
    third.Remove();
    ev.Invoke(2);
    // The second raise makes "fourth" add another handler, which again waits, so "added" shows up
    // once, from the first raise.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "fourth", "added"}));
    Event<> empty;
    empty.Invoke();  // nothing to do, nothing happens
}

TEST_F(ObjectTest, HandlerBoundToADestroyedOwnerIsSkipped) {
    Event<> ev;
    auto* go = GameObject::Create("owner");
    int calls = 0;
    ev.Add(go, [&] { ++calls; });
    ev.Invoke();
    Object::DestroyImmediate(go);
    ev.Invoke();
    EXPECT_EQ(calls, 1);
    // Read after a raise, so this does not tell whether the entry goes at the destruction or at
    // that raise.
    EXPECT_EQ(ev.Count(), 0u);
    {
        // The connection ends with the block, so the raise inside brings calls to 2 and the one
        // after it adds nothing.
        ScopedConnection c = ev.Add([&] { ++calls; });
        ev.Invoke();
    }
    ev.Invoke();
    EXPECT_EQ(calls, 2);
}

TEST_F(ObjectTest, AOnceHandlerRunsAtTheNextRaiseOnly) {
    Event<int> ev;
    std::vector<int> heard;
    // A null owner means the handler is bound to nothing; it is not taken for a destroyed owner.
    ev.AddOnce(nullptr, [&](int v) { heard.push_back(v); });
    EventToken cancelled = ev.AddOnce(nullptr, [&](int) { ADD_FAILURE() << "a removed handler ran"; });
    cancelled.Remove();
    auto* go = GameObject::Create("owner");
    ev.AddOnce(go, [&](int) { ADD_FAILURE() << "a handler of a destroyed owner ran"; });
    Object::DestroyImmediate(go);
    ev.Invoke(1);
    ev.Invoke(2);
    EXPECT_EQ(heard, std::vector<int>{1});
    EXPECT_EQ(ev.Count(), 0u);
}

TEST_F(ObjectTest, ScenesLoadAtTheEndOfTheFrameAndKeepPersistentObjects) {
    int built = 0;
    SceneManager::SetBuildList({{"Loading", [&] { GameObject::Create("loader"); }}, {"Game", [&] {
                                                                                         ++built;
                                                                                         GameObject::Create(
                                                                                             "level");
                                                                                     }}});
    SceneManager::LoadSceneImmediate(0);
    auto* keep = GameObject::Create("audio");
    SceneManager::DontDestroyOnLoad(keep);
    Ref<GameObject> loader(GameObject::Find("loader"));
    ASSERT_TRUE(loader);
    EXPECT_TRUE(SceneManager::LoadScene("Game"));
    // An unknown name is refused and leaves the pending load of "Game" in place.
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_EQ(built, 0);
    Frames(1);
    EXPECT_EQ(built, 1);
    // The loader went with its scene, while "audio" outlives the switch because it was marked
    // persistent.
    EXPECT_FALSE(loader);
    EXPECT_NE(GameObject::Find("audio"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "Game");
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex, 1);
    EXPECT_FLOAT_EQ(Time::timeSinceLevelLoad(), 0.0f);
}

TEST_F(ObjectTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    SceneManager::SetBuildList({{"Loading", nullptr}, {"Game", [] { GameObject::Create("level"); }}});
    SceneManager::LoadSceneImmediate(0);
    auto op = SceneManager::LoadSceneAsync(1);
    ASSERT_TRUE(op);
    // Must be set before the first frame runs, or the load could activate the scene before the
    // test sees it held.
    op->allowSceneActivation = false;
    bool completed = false;
    op->completed.Add([&](AsyncOperation*) { completed = true; });
    Frames(5);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "Loading");
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "Game");
}

}  // namespace
