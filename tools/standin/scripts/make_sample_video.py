#!/usr/bin/env python3
"""Writes data/media/sample.mp4: a one-second, 32x32 H.264 clip for the notices' video.

No encoder is needed: every macroblock is coded as I_PCM (raw samples), which any H.264 decoder
plays. Usage: make_sample_video.py [OUTPUT]
"""
import struct
import sys
from pathlib import Path

WIDTH, HEIGHT, FRAMES, FPS = 32, 32, 10, 10
MBS_WIDE, MBS_HIGH = WIDTH // 16, HEIGHT // 16


class Bits:
    def __init__(self):
        self.bits = []

    def u(self, count, value):
        self.bits += [(value >> (count - 1 - i)) & 1 for i in range(count)]

    def ue(self, value):
        value += 1
        length = value.bit_length()
        self.u(length - 1, 0)
        self.u(length, value)

    def se(self, value):
        self.ue(2 * value - 1 if value > 0 else -2 * value)

    def align_zero(self):
        while len(self.bits) % 8:
            self.bits.append(0)

    def raw(self, data):
        assert len(self.bits) % 8 == 0
        for byte in data:
            self.u(8, byte)

    def trailing(self):
        self.bits.append(1)
        self.align_zero()

    def bytes(self):
        return bytes(int("".join(map(str, self.bits[i:i + 8])), 2) for i in range(0, len(self.bits), 8))


def nal(ref_idc, kind, rbsp):
    out = bytearray([(ref_idc << 5) | kind])
    zeros = 0
    for byte in rbsp:  # emulation prevention
        if zeros >= 2 and byte <= 3:
            out.append(3)
            zeros = 0
        out.append(byte)
        zeros = zeros + 1 if byte == 0 else 0
    return bytes(out)


def sps():
    b = Bits()
    b.u(8, 66)  # Baseline
    b.u(8, 0xC0)  # constraint_set0 and constraint_set1
    b.u(8, 10)  # level 1.0
    b.ue(0)  # seq_parameter_set_id
    b.ue(0)  # log2_max_frame_num_minus4
    b.ue(2)  # pic_order_cnt_type
    b.ue(1)  # max_num_ref_frames
    b.u(1, 0)  # gaps_in_frame_num_value_allowed_flag
    b.ue(MBS_WIDE - 1)
    b.ue(MBS_HIGH - 1)
    b.u(1, 1)  # frame_mbs_only_flag
    b.u(1, 1)  # direct_8x8_inference_flag
    b.u(1, 0)  # frame_cropping_flag
    b.u(1, 0)  # vui_parameters_present_flag
    b.trailing()
    return nal(3, 7, b.bytes())


def pps():
    b = Bits()
    b.ue(0)  # pic_parameter_set_id
    b.ue(0)  # seq_parameter_set_id
    b.u(1, 0)  # entropy_coding_mode_flag: CAVLC
    b.u(1, 0)  # bottom_field_pic_order_in_frame_present_flag
    b.ue(0)  # num_slice_groups_minus1
    b.ue(0)  # num_ref_idx_l0_default_active_minus1
    b.ue(0)  # num_ref_idx_l1_default_active_minus1
    b.u(1, 0)  # weighted_pred_flag
    b.u(2, 0)  # weighted_bipred_idc
    b.se(0)  # pic_init_qp_minus26
    b.se(0)  # pic_init_qs_minus26
    b.se(0)  # chroma_qp_index_offset
    b.u(1, 0)  # deblocking_filter_control_present_flag
    b.u(1, 0)  # constrained_intra_pred_flag
    b.u(1, 0)  # redundant_pic_cnt_present_flag
    b.trailing()
    return nal(3, 8, b.bytes())


def idr_frame(index):
    # A gold disc that grows over the clip on a dark ground (video-range samples, never 0).
    b = Bits()
    b.ue(0)  # first_mb_in_slice
    b.ue(7)  # slice_type: I
    b.ue(0)  # pic_parameter_set_id
    b.u(4, 0)  # frame_num
    b.ue(index)  # idr_pic_id
    b.u(1, 0)  # no_output_of_prior_pics_flag
    b.u(1, 0)  # long_term_reference_flag
    b.se(0)  # slice_qp_delta
    radius = 4 + index * 12 / FRAMES
    for mb_y in range(MBS_HIGH):
        for mb_x in range(MBS_WIDE):
            b.ue(25)  # mb_type: I_PCM
            b.align_zero()
            luma = []
            for y in range(16):
                for x in range(16):
                    px, py = mb_x * 16 + x - WIDTH / 2, mb_y * 16 + y - HEIGHT / 2
                    luma.append(170 if px * px + py * py < radius * radius else 40)
            inside = [
                (mb_x * 8 + x * 1.0 - WIDTH / 4) ** 2 + (mb_y * 8 + y - HEIGHT / 4) ** 2 < (radius / 2) ** 2
                for y in range(8) for x in range(8)
            ]
            b.raw(luma)
            b.raw([56 if i else 128 for i in inside])  # Cb
            b.raw([160 if i else 128 for i in inside])  # Cr
    b.trailing()
    return nal(3, 5, b.bytes())


def box(kind, *parts):
    payload = b"".join(parts)
    return struct.pack(">I4s", 8 + len(payload), kind) + payload


def full_box(kind, version, flags, *parts):
    return box(kind, struct.pack(">I", (version << 24) | flags), *parts)


MATRIX = struct.pack(">9I", 0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000)


def movie(samples, sps_nal, pps_nal, data_offset):
    duration_ms = FRAMES * 1000 // FPS
    avcc = box(b"avcC", bytes([1, sps_nal[1], sps_nal[2], sps_nal[3], 0xFF, 0xE1]),
               struct.pack(">H", len(sps_nal)), sps_nal, bytes([1]), struct.pack(">H", len(pps_nal)), pps_nal)
    avc1 = box(b"avc1", bytes(6), struct.pack(">H", 1), bytes(16), struct.pack(">HH", WIDTH, HEIGHT),
               struct.pack(">II", 0x480000, 0x480000), bytes(4), struct.pack(">H", 1), bytes(32),
               struct.pack(">Hh", 0x18, -1), avcc)
    stbl = box(b"stbl",
               full_box(b"stsd", 0, 0, struct.pack(">I", 1), avc1),
               full_box(b"stts", 0, 0, struct.pack(">III", 1, len(samples), 1)),
               full_box(b"stsc", 0, 0, struct.pack(">IIII", 1, 1, len(samples), 1)),
               full_box(b"stsz", 0, 0, struct.pack(">II", 0, len(samples)),
                        b"".join(struct.pack(">I", len(s)) for s in samples)),
               full_box(b"stco", 0, 0, struct.pack(">II", 1, data_offset)))
    minf = box(b"minf", full_box(b"vmhd", 0, 1, bytes(8)),
               box(b"dinf", full_box(b"dref", 0, 0, struct.pack(">I", 1), full_box(b"url ", 0, 1))), stbl)
    mdia = box(b"mdia",
               full_box(b"mdhd", 0, 0, struct.pack(">IIIIHH", 0, 0, FPS, FRAMES, 0x55C4, 0)),
               full_box(b"hdlr", 0, 0, bytes(4), b"vide", bytes(12), b"VideoHandler\0"),
               minf)
    tkhd = full_box(b"tkhd", 0, 3, struct.pack(">IIIII", 0, 0, 1, 0, duration_ms), bytes(8),
                    struct.pack(">hhhH", 0, 0, 0, 0), MATRIX, struct.pack(">II", WIDTH << 16, HEIGHT << 16))
    mvhd = full_box(b"mvhd", 0, 0, struct.pack(">IIII", 0, 0, 1000, duration_ms),
                    struct.pack(">IH", 0x10000, 0x100), bytes(10), MATRIX, bytes(24), struct.pack(">I", 2))
    return box(b"moov", mvhd, box(b"trak", tkhd, mdia))


def main():
    output = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "data/media/sample.mp4"
    sps_nal, pps_nal = sps(), pps()
    samples = [struct.pack(">I", len(n)) + n for n in (idr_frame(i) for i in range(FRAMES))]
    ftyp = box(b"ftyp", b"isom", struct.pack(">I", 512), b"isomiso2avc1mp41")
    header_size = len(ftyp) + len(movie(samples, sps_nal, pps_nal, 0)) + 8
    mdat = box(b"mdat", *samples)
    output.write_bytes(ftyp + movie(samples, sps_nal, pps_nal, header_size) + mdat)
    print(f"{output}: {output.stat().st_size} bytes")


if __name__ == "__main__":
    main()
