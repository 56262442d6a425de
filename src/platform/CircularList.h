// The ring of untyped items with a cursor in which the stack keeps its items.
//
// C++ objects must not be freed as plain memory, so an owning list takes a deleter; the owns-items
// flag reads as "a deleter is set". Clear hands each non-null item to it.
//
// The walk every user performs: First; 60 means empty; else Current, and again while Next
// returns 0. It leaves the cursor on the last node visited, so after a complete walk Insert
// appends. Code that only looks (list boxes) uses ForEach or the iterators, which leave the
// cursor where it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>

class CircularList {
public:
    // Status codes, plain integers.
    static constexpr int kOk = 0;
    static constexpr int kNoMemory = 12;
    static constexpr int kEmpty = 60;
    static constexpr int kAtLast = 61;

    using Deleter = std::function<void(void*)>;

    explicit CircularList(Deleter deleter = nullptr);
    ~CircularList();  // Clear
    CircularList(const CircularList&) = delete;
    CircularList& operator=(const CircularList&) = delete;

    // Links a node after the cursor (the only node of an empty list) and moves the cursor to it.
    // 0, or 12 when the node cannot be allocated (the list unchanged).
    int Insert(void* item);
    // Unlinks the cursor's node and returns its item (not released); null and error 60 when empty.
    void* Remove();
    // The cursor's item; null and error 60 when empty.
    void* Current();
    // One node on while the position is below the count: 0, else 61 (nothing moves).
    int Next();
    // Cursor to the first node, position 1: 0, or 60 (and error 60) when empty.
    int First();
    // Frees every node, handing each non-null item to the deleter when one is set; the list is
    // empty afterwards.
    void Clear();

    std::uint32_t Count() const { return count_; }
    std::uint32_t Position() const { return position_; }  // 1-based; 0 when empty
    bool IsEmpty() const { return count_ == 0; }
    std::uint8_t Error() const { return error_; }         // last error; never reset
    bool OwnsItems() const { return bool(deleter_); }

private:
    struct Node {
        Node* next;
        Node* prev;
        void* item;
    };

public:
    // Read-only walk from the first node to the tail; the cursor does not move.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = void*;
        using difference_type = std::ptrdiff_t;
        using pointer = void* const*;
        using reference = void* const&;

        const_iterator() = default;
        reference operator*() const { return node_->item; }
        const_iterator& operator++() {
            node_ = --left_ ? node_->next : nullptr;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const const_iterator& o) const { return node_ == o.node_; }

    private:
        friend class CircularList;
        const_iterator(const Node* node, std::uint32_t left) : node_(node), left_(left) {}
        const Node* node_ = nullptr;
        std::uint32_t left_ = 0;
    };

    const_iterator begin() const { return tail_ ? const_iterator(tail_->next, count_) : end(); }
    const_iterator end() const { return const_iterator(); }

    // Calls fn(item) for each item from the first to the tail; the cursor does not move.
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (void* item : *this) fn(item);
    }

private:
    Node* tail_ = nullptr;
    Node* cursor_ = nullptr;
    std::uint32_t count_ = 0;
    std::uint32_t position_ = 0;
    Deleter deleter_;
    std::uint8_t error_ = 0;
};
