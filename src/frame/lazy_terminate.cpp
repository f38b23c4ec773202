#include "frame/lazy_terminate.h"

namespace {
// Constant-initialised, so elements of any translation unit can link
// themselves in during static construction.
LazyTerminateList gElements = {nullptr, 0};
}  // namespace

LazyTerminateList& LazyTerminateElements() {
    return gElements;
}

LazyTerminate::LazyTerminate() {
    // Append, so the list runs in construction order.
    LazyTerminate** link = &gElements.head;
    LazyTerminate* last = nullptr;
    while (*link != nullptr) {
        last = *link;
        link = &(*link)->next;
    }
    previous = last;
    *link = this;
    ++gElements.count;
}

LazyTerminate::~LazyTerminate() {
    if (previous != nullptr) {
        previous->next = next;
    } else if (gElements.head == this) {
        gElements.head = next;
    }
    if (next != nullptr) next->previous = previous;
    --gElements.count;
}

bool InitializeLazyTerminateList() {
    for (LazyTerminate* element = gElements.head; element != nullptr; element = element->next) {
        bool initialized = false;
        try {
            initialized = element->Initialize();
        } catch (...) {
            initialized = false;
        }
        if (!initialized) {
            for (LazyTerminate* done = gElements.head; done != element; done = done->next) {
                done->Terminate();
            }
            return false;
        }
    }
    return true;
}

void TerminateLazyTerminateList() {
    for (LazyTerminate* element = gElements.head; element != nullptr; element = element->next) {
        element->Terminate();
    }
}

void AbandonLazyTerminateList() {
    for (LazyTerminate* element = gElements.head; element != nullptr; element = element->next) {
        element->Abandon();
    }
}
