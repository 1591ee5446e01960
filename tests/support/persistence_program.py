"""The persistence test program as its end-to-end tests see it."""

PROGRAM = "repository_persistence_tests"
SOURCE = "crates/service/tests/repository_persistence_tests.cpp"

# Name and line of each test, in table order (ascending byte order of the names); every name
# starts at column 4.
TESTS = [
    ("deactivate_item_sets_is_active_false", 136),
    ("deactivate_nonexistent_item_returns_false", 154),
    ("item_image_hint_round_trips_through_upsert", 118),
    ("load_all_active_items_returns_only_active", 183),
    ("load_recipient_aggregate_excludes_inactive_items", 160),
    ("migration_applies_clean_contains_all_phase_tables", 51),
    ("repository_conflict_detects_stale_versions", 58),
    ("repository_persistence_tests_persist_mixed_mapping_and_partial_data", 77),
]
NAMES = [name for name, _ in TESTS]
