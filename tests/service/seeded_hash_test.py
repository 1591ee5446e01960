"""The store's hash key is drawn once per process: stable within a process, new in the next."""

import unittest

import e2e

TEXTS = ["recipient-1", "", "a text longer than one eight-byte block of SipHash"]


def hash_codes():
    done = e2e.run("seeded_hash_probe", TEXTS + TEXTS)
    assert done.status == 0, done.stderr
    codes = done.stdout.decode().split()
    assert len(codes) == 2 * len(TEXTS), codes
    return codes


class SeededHashKey(unittest.TestCase):
    def test_one_key_for_the_whole_process(self):
        codes = hash_codes()
        self.assertEqual(codes[: len(TEXTS)], codes[len(TEXTS):])
        self.assertEqual(len(set(codes[: len(TEXTS)])), len(TEXTS))

    def test_each_process_draws_its_own_key(self):
        # Three processes agreeing by chance on a 64-bit code is out of reach.
        first_codes = {hash_codes()[0] for _ in range(3)}
        self.assertGreater(len(first_codes), 1)


if __name__ == "__main__":
    unittest.main()
