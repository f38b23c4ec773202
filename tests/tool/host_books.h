// Every test that makes host values ends with the reference host's books at zero.
#ifndef TOOL_HOST_BOOKS_H
#define TOOL_HOST_BOOKS_H

#include <gtest/gtest.h>

#include "books.h"
#include "kovhost.h"

class WithHostBooks : public ::testing::Test {
protected:
    void TearDown() override {
        const kovhost::Books books = kovhost::GetBooks();
        EXPECT_TRUE(books.AllZero()) << "containers " << books.containers << ", atoms "
                                     << books.atoms << ", errors " << books.errors << ", buffers "
                                     << books.sharedBuffers << ", blocks " << books.memoryBlocks;
    }
};

#endif
