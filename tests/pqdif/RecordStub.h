// A record that only counts how often its elements mark it modified.
#pragma once

#include <memory>

#include "pqdif/CPQDIFRecord.h"
#include "pqdif/CPQDIF_E_Collection.h"

// Acts as the owner of an element tree with no file behind it: the read and write methods report
// failure, the getters answer zeros, and the setters for position, tag, sizes, checksum and link
// drop their values.
class RecordStub : public CPQDIFRecord {
public:
    int marks = 0;  // SetModified(true) calls
    bool modified = false;

    bool ReadHeader(CPQDIF_StreamIO&) override { return false; }
    bool ReadBody(CPQDIF_StreamIO&) override { return false; }
    bool WriteHeader(CPQDIF_StreamIO&) override { return false; }
    bool WriteBody(CPQDIF_StreamIO&) override { return false; }
    void GetPosition(std::uint32_t& position) const override { position = 0; }
    void SetPosition(std::uint32_t) override {}
    void GetTypeTag(PQDIFGuid& tag) const override { tag = {}; }
    void SetTypeTag(const PQDIFGuid&) override {}
    void GetSizes(std::int32_t& headerSize, std::int32_t& bodySize) const override { headerSize = bodySize = 0; }
    void SetSizes(std::int32_t, std::int32_t) override {}
    void GetChecksum(std::uint32_t& checksum) const override { checksum = 0; }
    void SetChecksum(std::uint32_t) override {}
    void GetNextLink(std::int32_t& link) const override { link = 0; }
    void SetNextLink(std::int32_t) override {}
    CPQDIF_E_Collection* GetCollection() const override { return root_.get(); }
    bool SetCollection(std::unique_ptr<CPQDIF_E_Collection> root) override {
        // Takes ownership, destroying any earlier root. A null root is accepted and leaves the
        // record without a collection.
        root_ = std::move(root);
        if (root_) root_->SetOwner(this);
        return true;
    }
    bool IsModified() const override { return modified; }
    void SetModified(bool flag) override {
        modified = flag;
        // Clearing the flag keeps the count: true, true, false leaves marks at 2 and modified
        // false.
        if (flag) ++marks;
    }

private:
    std::unique_ptr<CPQDIF_E_Collection> root_;
};
