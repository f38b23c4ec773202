// The broker as a component sees it: every table bound through the bootstrap
// procedure by interface, method and procedure-type name. Every test starts
// and must end with nothing alive in the host's books.
#ifndef BROKER_FIXTURE_H
#define BROKER_FIXTURE_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "books.h"
#include "bound_procs.h"
#include "kov/kov.h"
#include "kovhost.h"

template <typename T>
T Bind(const char* interfaceName, const char* methodName, const char* procTypeName) {
    T proc = kovhost::Proc<T>(interfaceName, methodName, procTypeName);
    EXPECT_NE(proc, nullptr) << interfaceName << "/" << methodName;
    return proc;
}

using ContainerTable = kovhost::bound::ContainerProcs;
using ErrorTable = kovhost::bound::ErrorProcs;
using StringTable = kovhost::bound::StringProcs;
using MemoryTable = kovhost::bound::MemoryProcs;
using SharedBufferTable = kovhost::bound::SharedBufferProcs;

// Checks the books before and after every test and disarms what a test armed.
class BrokerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kovhost::GetBooks().AllZero()) << Describe();
        for (const kovhost::bound::Table* table :
             std::initializer_list<const kovhost::bound::Table*>{&containers, &errors, &strings,
                                                                 &memory, &buffers}) {
            for (const std::string& missing : table->Missing()) ADD_FAILURE() << missing;
        }
    }
    void TearDown() override {
        kovhost::ClearFaults();
        kovhost::ClearReportedErrors();
        EXPECT_TRUE(kovhost::GetBooks().AllZero()) << Describe();
    }

    static std::string Describe() {
        kovhost::Books b = kovhost::GetBooks();
        return "containers " + std::to_string(b.containers) + ", atoms " + std::to_string(b.atoms) +
               ", errors " + std::to_string(b.errors) + ", shared buffers " +
               std::to_string(b.sharedBuffers) + ", memory blocks " +
               std::to_string(b.memoryBlocks);
    }

    // The error's message, component and number as one text; releases it.
    std::string Take(KOVError error) {
        if (error == nullptr) return "none";
        std::string text = std::string(strings.text(errors.component(error))) + " " +
                           std::to_string(errors.id(error)) + ": " +
                           strings.text(errors.message(error));
        errors.release(error);
        return text;
    }

    ContainerTable containers;
    ErrorTable errors;
    StringTable strings;
    MemoryTable memory;
    SharedBufferTable buffers;
};

#endif
