// A record of a PQDIF file: a 64-byte header and a body that holds one tree of elements. Abstract;
// elements know their record only to mark it modified.
#pragma once

#include <cstdint>
#include <memory>

#include "pqdif/PQDIFGuid.h"

class CPQDIF_E_Collection;
class CPQDIF_StreamIO;

class CPQDIFRecord {
public:
    virtual ~CPQDIFRecord() = default;
    virtual bool ReadHeader(CPQDIF_StreamIO& stream) = 0;
    virtual bool ReadBody(CPQDIF_StreamIO& stream) = 0;
    virtual bool WriteHeader(CPQDIF_StreamIO& stream) = 0;
    virtual bool WriteBody(CPQDIF_StreamIO& stream) = 0;
    virtual void GetPosition(std::uint32_t& position) const = 0;
    virtual void SetPosition(std::uint32_t position) = 0;
    virtual void GetTypeTag(PQDIFGuid& tag) const = 0;
    virtual void SetTypeTag(const PQDIFGuid& tag) = 0;
    virtual void GetSizes(std::int32_t& headerSize, std::int32_t& bodySize) const = 0;
    virtual void SetSizes(std::int32_t headerSize, std::int32_t bodySize) = 0;
    virtual void GetChecksum(std::uint32_t& checksum) const = 0;
    virtual void SetChecksum(std::uint32_t checksum) = 0;
    virtual void GetNextLink(std::int32_t& link) const = 0;
    virtual void SetNextLink(std::int32_t link) = 0;
    // The root of the body's tree, or null before the body is read or built.
    virtual CPQDIF_E_Collection* GetCollection() const = 0;
    // Takes the root (which may be null) in place of the current one.
    virtual bool SetCollection(std::unique_ptr<CPQDIF_E_Collection> root) = 0;
    virtual bool IsModified() const = 0;
    virtual void SetModified(bool modified) = 0;
};
