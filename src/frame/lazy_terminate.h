// Process-wide state that start-up initialises and shut-down empties.
//
// A LazyTerminate element is a static object that links itself into one
// list when the library loads. Start-up calls Initialize on every element,
// shut-down calls Terminate (frees what the element cached with the host),
// process detach calls Abandon (forgets it without calling the host).
//
//   class MyCacheTerminate : public LazyTerminate {
//       void Terminate() override { cache_.Clear(); }
//       void Abandon() override { cache_.Forget(); }
//   };
//   static MyCacheTerminate gMyCache;   // linked before the first call
#ifndef PDFSETTINGS_FRAME_LAZY_TERMINATE_H
#define PDFSETTINGS_FRAME_LAZY_TERMINATE_H

#include <cstdint>

// Root of the intrusive list elements.
class KOVDLLEParent {};

// An element of an intrusive doubly linked list of T.
template <typename T, typename Base>
class double_linked_list_element : public Base {
public:
    T* next = nullptr;
    T* previous = nullptr;
};

class LazyTerminate : public double_linked_list_element<LazyTerminate, KOVDLLEParent> {
public:
    LazyTerminate();
    virtual ~LazyTerminate();
    LazyTerminate(const LazyTerminate&) = delete;
    LazyTerminate& operator=(const LazyTerminate&) = delete;

    virtual bool Initialize() { return true; }
    virtual void Terminate() = 0;
    virtual void Abandon() = 0;
};

// The list of every element, in link order from the head.
struct LazyTerminateList {
    LazyTerminate* head;
    int32_t count;
};
LazyTerminateList& LazyTerminateElements();

// Initialize on each element from the head; at the first that answers false
// or raises, Terminate on every element before it and answer false.
bool InitializeLazyTerminateList();
void TerminateLazyTerminateList();
void AbandonLazyTerminateList();

#endif
