/*
 * Keeps untyped items in a doubly linked ring that is entered through its tail: the first node is
 * tail_->next. Insert and Remove work at the cursor and adjust the 1-based position with it, so
 * both must change together. Only Clear hands items to the deleter; Remove gives the item back to
 * the caller.
 */
#include "platform/CircularList.h"

#include <new>
#include <utility>

CircularList::CircularList(Deleter deleter) : deleter_(std::move(deleter)) {}

CircularList::~CircularList() { Clear(); }

int CircularList::Insert(void* item) {
    Node* node = new (std::nothrow) Node{nullptr, nullptr, item};
    if (!node) return kNoMemory;
    if (!tail_) {
        node->next = node->prev = node;
        tail_ = cursor_ = node;
        position_ = 1;
    } else {
        node->prev = cursor_;
        node->next = cursor_->next;
        cursor_->next->prev = node;
        cursor_->next = node;
        // Inserting after the tail extends the list. Otherwise the tail stays: X inserted in A B C
        // with the cursor on B gives A B X C, position 3.
        if (cursor_ == tail_) tail_ = node;
        cursor_ = node;
        ++position_;
    }
    ++count_;
    return kOk;
}

void* CircularList::Remove() {
    if (!tail_) {
        error_ = kEmpty;
        return nullptr;
    }
    Node* node = cursor_;
    void* item = node->item;
    if (count_ == 1) {
        tail_ = cursor_ = nullptr;
        position_ = 0;
    } else {
        node->prev->next = node->next;
        node->next->prev = node->prev;
        if (node == tail_) {
            // The tail goes: the node before it becomes tail and cursor.
            tail_ = cursor_ = node->prev;
            --position_;
        } else {
            cursor_ = node->next;  // the position stays
        }
    }
    --count_;
    delete node;
    return item;
}

void* CircularList::Current() {
    if (!tail_) {
        error_ = kEmpty;
        return nullptr;
    }
    return cursor_->item;
}

int CircularList::Next() {
    // An empty list has 0 for both numbers, so it also answers 61 here and error_ stays unchanged.
    if (position_ >= count_) return kAtLast;
    cursor_ = cursor_->next;
    ++position_;
    return kOk;
}

int CircularList::First() {
    if (!tail_) {
        error_ = kEmpty;  // "an access to an empty list records 60"
        return kEmpty;
    }
    cursor_ = tail_->next;
    position_ = 1;
    return kOk;
}

void CircularList::Clear() {
    if (tail_) {
        Node* node = tail_->next;
        // The ring has no null end, so the count stops the walk; next is read before its node is
        // deleted.
        for (std::uint32_t i = 0; i < count_; ++i) {
            Node* next = node->next;
            if (deleter_ && node->item) deleter_(node->item);
            delete node;
            node = next;
        }
    }
    tail_ = cursor_ = nullptr;
    count_ = position_ = 0;
}
