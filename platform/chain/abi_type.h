#pragma once

#include <QString>
#include <QStringView>
#include <memory>

namespace cascalux::chain {

// One ABI type: uint<M>, int<M>, address, bool, bytes<M>, bytes, string, T[] and T[k].
class AbiType {
public:
    enum class Kind { Uint, Int, Address, Bool, FixedBytes, Bytes, String, Array, FixedArray };

    // Reads a canonical type name ("uint" and "int" stand for 256 bits). Throws ChainError (Abi)
    // for anything else, tuples included.
    static AbiType parse(QStringView name);

    Kind kind() const { return kind_; }
    // Bits of an integer, bytes of bytes<M>, elements of T[k].
    int size() const { return size_; }
    // The element type of an array.
    const AbiType& element() const { return *element_; }
    // The canonical name, as used in signatures.
    QString name() const;

    // Dynamic types are encoded in the tail behind an offset.
    bool isDynamic() const;
    // Bytes the type takes in the head of a tuple.
    int headSize() const;

private:
    AbiType(Kind kind, int size, std::shared_ptr<const AbiType> element = {});

    Kind kind_;
    int size_;
    std::shared_ptr<const AbiType> element_;
};

} // namespace cascalux::chain
